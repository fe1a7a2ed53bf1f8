// getaway_solve [--assets-dir DIR] [--verbose] LEVELFILE...
//
// Plays each level headless through the real "Game" scene: draws a path from the start object into
// a parking bay, sends every runner, timing the presses against the guards, and prints "won" or
// "lost" with the frames it took. Exits with 0 only when every level was won.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tools/solver/Solver.h"

int main(int argc, char** argv) {
    getaway::solver::Options options;
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--assets-dir" && i + 1 < argc) {
            options.assetsDir = argv[++i];
        } else if (a == "--verbose" || a == "-v") {
            options.verbose = true;
        } else if (a == "--help" || a == "-h") {
            std::puts("usage: getaway_solve [--assets-dir DIR] [--verbose] LEVELFILE...");
            return 0;
        } else if (!a.empty() && a[0] == '-') {
            std::fprintf(stderr, "getaway_solve: unknown option '%s'\n", a.c_str());
            return 2;
        } else {
            files.push_back(a);
        }
    }
    if (files.empty()) {
        std::fputs("usage: getaway_solve [--assets-dir DIR] [--verbose] LEVELFILE...\n", stderr);
        return 2;
    }
    const auto start = std::chrono::steady_clock::now();
    int won = 0;
    for (const std::string& f : files) {
        const getaway::solver::Outcome o = getaway::solver::solveLevel(f, options);
        std::printf("%s: %s in %ld frames (%d runners", f.c_str(), o.won ? "won" : "lost", o.frames, o.runners);
        if (!o.presses.empty()) {
            std::printf(", presses at");
            for (long p : o.presses) std::printf(" %ld", p);
        }
        std::printf(")");
        if (!o.won && !o.detail.empty()) std::printf(": %s", o.detail.c_str());
        std::printf("\n");
        std::fflush(stdout);
        if (o.won) ++won;
    }
    if (files.size() > 1) std::printf("%d of %zu levels won\n", won, files.size());
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%ld frames simulated in %.3f s (%.0f frames/s)\n", getaway::solver::framesSimulated(), seconds,
                seconds > 0 ? double(getaway::solver::framesSimulated()) / seconds : 0.0);
    return won == int(files.size()) ? 0 : 1;
}
