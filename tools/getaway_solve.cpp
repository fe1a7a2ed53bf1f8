// getaway_solve [--assets-dir DIR] [--verbose] [--min-tap-gap FRAMES] [--plan | --report [--tries N]] LEVELFILE...
//
// Plays each level headless through the real "Game" scene: draws a path from the start object into
// a parking bay, sends every runner, timing the presses against the guards (taps at least
// --min-tap-gap frames apart, 15 = 0.25 s by default), and prints "won" or "lost" with the frames
// it took. Exits with 0 only when every level was won.
//
// --plan prints each level's winning play in lines that other tools can replay or vary:
//   level FILE won|lost FRAMES       one per level, first
//   press FRAME X Y Z                the press on the start object: frame and world point
//   move FRAME X Y Z                 where the finger is at each later frame of the drag
//   release FRAME                    the finger lifts: the path is built
//   tap FRAME                        a press and release on open ground: the next runner leaves
//   end
// Frames count from the load of the "Game" scene, at 60 frames a second; world points are metres.
//
// --report plays each winning play again as the human-like player model (tools/solver/PlayerModel.h)
// would, --tries times (default 100), and prints a table: level, solution family, the model's
// first-try win rate, the narrowest timing window of its taps, and whether the difficulty curve
// holds over the levels given (in order).
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tools/solver/Curve.h"
#include "tools/solver/PlayerModel.h"
#include "tools/solver/Solver.h"

namespace {

const char* kUsage =
    "usage: getaway_solve [--assets-dir DIR] [--verbose] [--min-tap-gap FRAMES] [--plan | --report [--tries N]] "
    "LEVELFILE...";

void printPlan(const std::string& file, const getaway::solver::Outcome& o) {
    std::printf("level %s %s %ld\n", file.c_str(), o.won ? "won" : "lost", o.frames);
    for (size_t k = 0; k < o.drag.size(); ++k) {
        const auto& d = o.drag[k];
        std::printf("%s %ld %.3f %.3f %.3f\n", k == 0 ? "press" : "move", d.frame, d.point.x, d.point.y, d.point.z);
    }
    if (!o.drag.empty()) std::printf("release %ld\n", o.releaseFrame);
    for (long t : o.presses) std::printf("tap %ld\n", t);
    std::printf("end\n");
}

}  // namespace

int main(int argc, char** argv) {
    getaway::solver::Options options;
    std::vector<std::string> files;
    bool plan = false, report = false;
    int tries = 100;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--assets-dir" && i + 1 < argc) {
            options.assetsDir = argv[++i];
        } else if (a == "--verbose" || a == "-v") {
            options.verbose = true;
        } else if (a == "--plan") {
            plan = true;
        } else if (a == "--report") {
            report = true;
        } else if (a == "--tries" && i + 1 < argc) {
            tries = std::atoi(argv[++i]);
            if (tries < 1) {
                std::fputs("getaway_solve: --tries takes a number of 1 or more\n", stderr);
                return 2;
            }
        } else if (a == "--min-tap-gap" && i + 1 < argc) {
            options.minTapGapFrames = std::atol(argv[++i]);
            if (options.minTapGapFrames < 1) {
                std::fputs("getaway_solve: --min-tap-gap takes a number of frames of 1 or more\n", stderr);
                return 2;
            }
        } else if (a == "--help" || a == "-h") {
            std::puts(kUsage);
            return 0;
        } else if (!a.empty() && a[0] == '-') {
            std::fprintf(stderr, "getaway_solve: unknown option '%s'\n", a.c_str());
            return 2;
        } else {
            files.push_back(a);
        }
    }
    if (files.empty() || (plan && report)) {
        std::fprintf(stderr, "%s\n", kUsage);
        return 2;
    }
    const auto start = std::chrono::steady_clock::now();
    int won = 0;
    std::vector<getaway::solver::CurveRow> rows;
    for (const std::string& f : files) {
        const getaway::solver::Outcome o = getaway::solver::solveLevel(f, options);
        if (o.won) ++won;
        if (plan) {
            printPlan(f, o);
        } else if (report) {
            getaway::solver::CurveRow row;
            row.level = f;
            row.family = o.family.empty() ? "?" : o.family;
            row.solved = o.won;
            row.runners = o.runners;
            row.narrowestWindow = INFINITY;
            for (double w : o.windows) row.narrowestWindow = std::min(row.narrowestWindow, w);
            if (o.won) row.winRate = getaway::solver::tryAsPlayer(f, o, tries, 14, getaway::solver::kPlayer, options).winRate();
            rows.push_back(row);
            std::fprintf(stderr, "%s: %s, model %.0f%%\n", f.c_str(), o.won ? "won" : "lost", row.winRate * 100.0);
        } else {
            std::printf("%s: %s in %ld frames (%d runners", f.c_str(), o.won ? "won" : "lost", o.frames, o.runners);
            if (!o.presses.empty()) {
                std::printf(", presses at");
                for (long p : o.presses) std::printf(" %ld", p);
            }
            std::printf(")");
            if (!o.won && !o.detail.empty()) std::printf(": %s", o.detail.c_str());
            std::printf("\n");
        }
        std::fflush(stdout);
    }
    if (report) {
        std::fputs(getaway::solver::curveTable(rows, tries).c_str(), stdout);
    } else if (!plan) {
        if (files.size() > 1) std::printf("%d of %zu levels won\n", won, files.size());
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::printf("%ld frames simulated in %.3f s (%.0f frames/s)\n", getaway::solver::framesSimulated(), seconds,
                    seconds > 0 ? double(getaway::solver::framesSimulated()) / seconds : 0.0);
    }
    return won == int(files.size()) ? 0 : 1;
}
