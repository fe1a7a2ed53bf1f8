// getaway_solve [--assets-dir DIR] [--verbose] [--min-tap-gap FRAMES] [--plan | --report [--tries N] [--jobs N]]
//               LEVELFILE...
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
// --report plays each winning play again as every member of the player family
// (tools/solver/PlayerModel.h) would, --tries times a member (default 100), and prints a table:
// level, chapter, what it introduces, solution family, the family's median first-try win rate and
// its range, the narrowest timing window of the taps, and whether the difficulty curve holds over
// the levels given (in order), with the fingerprints of the level data, solver and family. --jobs N measures up to N levels at once, each in a
// child process of its own (a game session is one per process); the figures are the same.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include "common/cli/StrictOptions.h"
#include "tools/solver/Curve.h"
#include "tools/solver/Fingerprint.h"
#include "tools/solver/Measure.h"
#include "tools/solver/PlayerModel.h"
#include "tools/solver/Solver.h"

namespace {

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

getaway::solver::CurveRow measure(const std::string& f, int tries, const getaway::solver::Options& options) {
    const getaway::solver::CurveRow row = getaway::solver::measureLevel(f, tries, options);
    std::string members;
    for (double r : row.memberRates) members += " " + std::to_string(int(std::lround(r * 100.0)));
    std::fprintf(stderr, "%s: %s, family median %.0f%%, members%s\n", f.c_str(), row.solved ? "won" : "lost",
                 row.winRate() * 100.0, members.c_str());
    return row;
}

/// What the table is measured on: the fingerprints of the level data, the solver and the family.
getaway::solver::Provenance provenance(int tries) {
    getaway::solver::Provenance p;
    const std::string root = getaway::solver::sourceRoot();
    p.levelData = getaway::solver::levelDataFingerprint(root);
    p.solver = getaway::solver::solverFingerprint(root);
    p.family = getaway::solver::familyFingerprint();
    p.triesPerMember = tries;
    for (const auto& m : getaway::solver::playerFamily())
        p.memberNames.push_back(std::string(getaway::solver::tapRuleName(m.player.rule)) + " (" + m.player.hand + ")"),
            p.memberRules.push_back(getaway::solver::tapRuleName(m.player.rule));
    return p;
}

/// The rows of `files`, measured by up to `jobs` child processes at once. A child sends its row
/// back as one line: solved, runners, win rate, window, then the family to the end of the line.
bool measureInChildren(const std::vector<std::string>& files, int tries, int jobs,
                       const getaway::solver::Options& options, std::vector<getaway::solver::CurveRow>& rows) {
    rows.assign(files.size(), {});
    struct Child {
        pid_t pid;
        int fd;
        size_t index;
    };
    std::vector<Child> running;
    size_t next = 0;
    bool ok = true;
    auto reap = [&](Child c) {
        std::string text;
        char buf[512];
        for (ssize_t n; (n = read(c.fd, buf, sizeof buf)) > 0;) text.append(buf, size_t(n));
        close(c.fd);
        int status = 0;
        waitpid(c.pid, &status, 0);
        getaway::solver::CurveRow& row = rows[c.index];
        row.level = files[c.index];
        if (!getaway::solver::parseRowLine(text, row) || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            std::fprintf(stderr, "getaway_solve: the measurement of %s failed\n", row.level.c_str());
            row.family.assign(1, '?');
            ok = false;
        }
    };
    while (next < files.size() || !running.empty()) {
        while (next < files.size() && int(running.size()) < jobs) {
            int fds[2];
            if (pipe(fds) != 0) return false;
            std::fflush(nullptr);
            const pid_t pid = fork();
            if (pid < 0) return false;
            if (pid == 0) {
                close(fds[0]);
                const std::string line = getaway::solver::rowLine(measure(files[next], tries, options));
                bool sent = true;
                for (size_t done = 0; sent && done < line.size();) {
                    const ssize_t n = write(fds[1], line.data() + done, line.size() - done);
                    sent = n > 0;
                    if (sent) done += size_t(n);
                }
                close(fds[1]);
                _exit(sent ? 0 : 1);
            }
            close(fds[1]);
            running.push_back({pid, fds[0], next++});
        }
        // Children are gathered in the order they were started; the rows keep the files' order.
        reap(running.front());
        running.erase(running.begin());
    }
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    getaway::solver::Options options;
    std::vector<std::string> files;
    bool plan = false, report = false;
    int tries = 100, jobs = 1;
    CLI::App app("Plays each level headless through the real \"Game\" scene and says whether it was won.",
                 "getaway_solve");
    cli::keepRules(app);
    app.add_option("--assets-dir", options.assetsDir, "where scenes, levels and the config are read from")
        ->type_name("DIR");
    app.add_flag("-v,--verbose", options.verbose, "say what the solver tries");
    app.add_option("--min-tap-gap", options.minTapGapFrames, "frames between two taps at least (default 15)")
        ->type_name("FRAMES")->transform(cli::wholeNumber(1, 100000));
    auto* planFlag = app.add_flag("--plan", plan, "print each level's winning play as lines other tools replay");
    auto* reportFlag = app.add_flag("--report", report, "measure the player model on each winning play");
    planFlag->excludes(reportFlag);
    app.add_option("--tries", tries, "the model's tries per level (default 100)")
        ->type_name("N")->transform(cli::wholeNumber(1, 1000000));
    app.add_option("--jobs", jobs, "levels measured at once (default 1)")->type_name("N")->transform(cli::wholeNumber(1, 256));
    app.add_option("LEVELFILE", files, "the level files")->required();
    if (const int code = cli::parseOrExit(app, argc, argv); code >= 0) return code;
    const auto start = std::chrono::steady_clock::now();
    int won = 0;
    std::vector<getaway::solver::CurveRow> rows;
    if (report && jobs > 1) {
        const bool measured = measureInChildren(files, tries, jobs, options, rows);
        std::fputs(getaway::solver::curveTable(rows, provenance(tries)).c_str(), stdout);
        for (const auto& r : rows) won += r.solved ? 1 : 0;
        return measured && won == int(files.size()) ? 0 : 1;
    }
    for (const std::string& f : files) {
        if (report) {
            rows.push_back(measure(f, tries, options));
            if (rows.back().solved) ++won;
            continue;
        }
        const getaway::solver::Outcome o = getaway::solver::solveLevel(f, options);
        if (o.won) ++won;
        if (plan) {
            printPlan(f, o);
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
        std::fputs(getaway::solver::curveTable(rows, provenance(tries)).c_str(), stdout);
    } else if (!plan) {
        if (files.size() > 1) std::printf("%d of %zu levels won\n", won, files.size());
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::printf("%ld frames simulated in %.3f s (%.0f frames/s)\n", getaway::solver::framesSimulated(), seconds,
                    seconds > 0 ? double(getaway::solver::framesSimulated()) / seconds : 0.0);
    }
    return won == int(files.size()) ? 0 : 1;
}
