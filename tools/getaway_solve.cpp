// getaway_solve [--assets-dir DIR] [--verbose] [--min-tap-gap FRAMES] [--plan | --report [--tries N] [--jobs N]]
//               LEVELFILE...
// getaway_solve --daily DATE [--days N] [--write DIR]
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
//
// --daily DATE (YYYY-MM-DD, UTC) finds the day's level as tools/daily/DailySearch.h says and prints
// one block a day: the date, the candidate taken and how many were drawn, its rating on the family,
// the nearest shipped level and the CPU seconds the search took, the level's idea and mechanics.
// --days N does the same for N days from DATE on (--every K: every K-th day); --write DIR also writes each day's level (as the
// game places it, DIR/DATE.json, and with the solver's route as its hint, DIR/DATE_route.json).
// Exits with 0 only when every day found a proven level.
//
// --recency N LEVELFILE... reads levels given in order of their days (with hint routes, such as
// --write's DATE_route.json) and prints the nearest two within N days of each other by the
// distinctness measure and how many such pairs are near copies (under 1.0); exits with 1 if any.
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
#include "common/daily/DailyDate.h"
#include "tools/solver/Curve.h"
#include "tools/daily/DailySearch.h"
#include "tools/solver/Distinctness.h"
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

void printDaily(const getaway::solver::DailyChoice& c) {
    using getaway::daily::formatDate;
    std::printf("daily %s\n", formatDate(c.day).c_str());
    if (!c.found) {
        std::printf("  no proven level in %d candidates\n", c.candidatesDrawn);
        for (const auto& t : c.tries) std::printf("  candidate %d: %s\n", t.index, t.why.c_str());
        return;
    }
    std::printf("  layout %d at pace %.3f, %d candidates drawn%s\n", c.candidate, c.paceMilli / 1000.0, c.candidatesDrawn,
                c.inBand ? "" : " (fallback: nearest the band)");
    std::printf("  archetype %s\n  idea %s\n  solved: %s\n", c.archetype.c_str(), c.idea.c_str(), c.family.c_str());
    std::printf("  rating: median %.0f%% (family %.0f-%.0f%%), narrowest window %s\n", c.median * 100.0, c.lowest * 100.0,
                c.highest * 100.0, std::isinf(c.narrowestWindow) ? "open" : (std::to_string(c.narrowestWindow).substr(0, 4) + " s").c_str());
    std::printf("  nearest shipped level %s at %.2f\n  search %.2f s CPU\n", c.nearestLevel.c_str(), c.nearestDistance,
                c.cpuSeconds);
    for (const auto& t : c.tries) {
        if (t.rated)
            std::printf("  tried layout %d at pace %.3f: median %.0f%%%s%s\n", t.index, t.paceMilli / 1000.0, t.median * 100.0,
                        t.why.empty() ? ", taken" : ", ", t.why.c_str());
        else
            std::printf("  tried layout %d at pace %.3f: %s\n", t.index, t.paceMilli / 1000.0, t.why.c_str());
    }
}

int runDaily(const std::string& date, int days, int every, const std::string& writeDir,
             const getaway::solver::Options& options) {
    const auto first = getaway::daily::parseDate(date);
    if (!first) {
        std::fprintf(stderr, "getaway_solve: --daily: '%s' is not a date (YYYY-MM-DD)\n", date.c_str());
        return 2;
    }
    getaway::solver::DailySearchOptions search;
    search.solver = options;
    search.verbose = options.verbose;
    int found = 0;
    for (int i = 0; i < days; ++i) {
        const getaway::solver::DailyChoice c = getaway::solver::findDaily(*first + int64_t(i) * every, search);
        printDaily(c);
        if (c.found) ++found;
        if (c.found && !writeDir.empty()) {
            const std::string base = writeDir + "/" + getaway::daily::formatDate(c.day);
            std::FILE* a = std::fopen((base + ".json").c_str(), "wb");
            std::FILE* b = std::fopen((base + "_route.json").c_str(), "wb");
            if (!a || !b) {
                std::fprintf(stderr, "getaway_solve: cannot write into %s\n", writeDir.c_str());
                if (a) std::fclose(a);
                if (b) std::fclose(b);
                return 1;
            }
            std::fputs(c.levelText.c_str(), a);
            std::fputs(c.levelWithRoute.c_str(), b);
            std::fclose(a);
            std::fclose(b);
        }
        std::fflush(stdout);
    }
    return found == days ? 0 : 1;
}

int runRecency(const std::vector<std::string>& files, int window) {
    std::vector<getaway::solver::LevelSignature> sigs;
    for (const std::string& f : files) {
        sigs.push_back(getaway::solver::signatureOf(f));
        if (!sigs.back().problem.empty()) {
            std::fprintf(stderr, "getaway_solve: %s\n", sigs.back().problem.c_str());
            return 1;
        }
    }
    double nearest = INFINITY;
    size_t a = 0, b = 0;
    int close = 0, pairs = 0;
    for (size_t i = 0; i < sigs.size(); ++i)
        for (size_t j = i + 1; j < sigs.size() && j - i <= size_t(window); ++j) {
            const double d = getaway::solver::distinctness(sigs[i], sigs[j]);
            ++pairs;
            if (d < getaway::solver::kDistinctEnough) ++close;
            if (d < nearest) nearest = d, a = i, b = j;
        }
    if (pairs == 0) {
        std::printf("recency: no two levels within %d days\n", window);
        return 0;
    }
    std::printf("recency: %d pairs within %d days, nearest %.2f (%s and %s), %d under %.1f\n", pairs, window, nearest,
                files[a].c_str(), files[b].c_str(), close, getaway::solver::kDistinctEnough);
    return close == 0 ? 0 : 1;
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
    std::string daily, writeDir;
    int days = 1, every = 1;
    auto* dailyOption = app.add_option("--daily", daily, "find the daily level of this UTC date")->type_name("DATE");
    app.add_option("--days", days, "with --daily: this many days from DATE on (default 1)")
        ->type_name("N")->transform(cli::wholeNumber(1, 100000))->needs(dailyOption);
    app.add_option("--every", every, "with --days: every K-th day (default 1)")
        ->type_name("K")->transform(cli::wholeNumber(1, 100000))->needs(dailyOption);
    app.add_option("--write", writeDir, "with --daily: write each day's level into this folder")
        ->type_name("DIR")->needs(dailyOption);
    int recency = 0;
    auto* recencyOption = app.add_option("--recency", recency, "the nearest two of the levels given within N days")
        ->type_name("N")->transform(cli::wholeNumber(1, 100000));
    dailyOption->excludes(planFlag)->excludes(reportFlag)->excludes(recencyOption);
    app.add_option("LEVELFILE", files, "the level files");
    if (const int code = cli::parseOrExit(app, argc, argv); code >= 0) return code;
    if (!daily.empty()) return runDaily(daily, days, every, writeDir, options);
    if (recency > 0) return runRecency(files, recency);
    if (files.empty()) {
        std::fprintf(stderr, "getaway_solve: no LEVELFILE given\n");
        return 2;
    }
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
