/*
 * Runs the game and two bare window programs as child processes and turns what it observes into
 * six rows of the report, the game beside a floor. Standing figures (CPU share, libraries, memory)
 * come from three watches made first and shared by several rows; opening and closing times come
 * from repeated short runs made after them. A negative number marks a failed measurement and has
 * to be caught before any comparison with a goal.
 */
#include "bench/report/Battery.h"

#include <string>

#include "bench/report/Process.h"

namespace bench {

namespace {

// The row titles spell out "10 s" as plain text, so a change here has to be made there as well.
constexpr double kIdleSeconds = 10;
/// Standing runs per idle figure: one busy moment of a shared machine moves a single run's share.
constexpr int kIdleRuns = 3;
// The idle row writes this goal as a literal "<= 5% of a core", while the library, first-frame and
// exit rows build theirs from the constants; this number and that text have to change together.
constexpr double kIdleMenuGoalPercent = 5;
constexpr int kExtraLibrariesGoal = 10;
constexpr double kFirstFrameGoalMs = 30;  // over the floor's first frame
constexpr double kExitGoalMs = 20;        // over the floor's exit

// Zero is a valid share for a process that sleeps throughout; only a negative value means failure.
std::string percent(double v) { return v < 0 ? "failed" : fixed(v, 1) + "% of a core"; }
std::string ms(double v) { return v < 0 ? "failed" : fixed(v, 1) + " ms"; }
// `measured` is tested first because a failed figure of -1 would otherwise pass an "at most" goal;
// an unmeasured row gets an empty verdict, neither met nor missed.
std::string verdict(bool measured, bool met) { return measured ? (met ? "met" : "MISSED") : ""; }

struct Opening {
    double firstFrameMs = -1;  ///< process start to the first frame shown
    double exitMs = -1;        ///< from the line that marks the run's end to the process's exit
};

/// Median first frame and exit over `ctx.repeats` runs of `argv` (after one that warms the cache).
Opening timeOpening(const Context& ctx, const std::vector<std::string>& argv, const std::string& firstLine,
                    const std::string& lastLine) {
    // Kept apart because one run can yield a first frame without a usable exit time.
    std::vector<double> first, exit;
    runChild(argv, quietEnvironment());
    for (int i = 0; i < ctx.repeats; ++i) {
        const ChildRun run = runChild(argv, quietEnvironment());
        const StampedLine* f = run.find(firstLine);
        const StampedLine* l = run.find(lastLine);
        if (f) first.push_back(f->ms);
        // The exit time is what remains of the run after the marked line: a line stamped at 400 ms
        // in a run of 430 ms gives 30 ms. Runs with a non-zero exit code are left out, as a crash
        // would pass for a quick exit.
        if (l && run.exitCode == 0) exit.push_back(run.wallMs - l->ms);
    }
    return {median(first), median(exit)};
}

/// `kIdleRuns` watches of `argv`: the median CPU share; the libraries and peak memory of the last.
WatchedRun watchStanding(const std::vector<std::string>& argv, const std::string& readyLine) {
    std::vector<double> cpu;
    WatchedRun last;
    for (int i = 0; i < kIdleRuns; ++i) {
        last = watchChild(argv, quietEnvironment(), readyLine, kIdleSeconds);
        // A failed watch is skipped so that its negative share can't pull the median down.
        if (last.cpuPercent >= 0) cpu.push_back(last.cpuPercent);
    }
    last.cpuPercent = median(cpu);
    return last;
}

}  // namespace

void measureBattery(const Context& ctx, std::vector<Row>& rows) {
    if (!ctx.display) return;
    const std::string game = ctx.bin("getaway");
    const WatchedRun floorIdle = watchStanding({ctx.bin("floor_idle_window")}, "first frame");
    const WatchedRun menu = watchStanding({game, "--timings", "--data-dir", ctx.dataDir("idle-menu")}, "scene 'Menu' live");
    const WatchedRun level =
        watchStanding({game, "--timings", "--scene", "LoadGame", "--data-dir", ctx.dataDir("idle-level")}, "scene 'Game' live");
    const std::string floorText = "empty window waiting for events " + percent(floorIdle.cpuPercent);

    Row idle;
    idle.figure = "Idle \"Menu\" CPU over 10 s, window";
    idle.measured = percent(menu.cpuPercent);
    idle.floor = floorText;
    idle.ratio = ratioOf(menu.cpuPercent, floorIdle.cpuPercent);
    idle.goal = "<= 5% of a core";
    idle.verdict = verdict(menu.cpuPercent >= 0, menu.cpuPercent <= kIdleMenuGoalPercent);
    idle.note = "all threads, median of " + std::to_string(kIdleRuns) +
                " runs; a still screen is not drawn, and the loop sleeps to the next deadline";
    rows.push_back(idle);

    // No verdict is set: the goal is a description, with no number to compare against.
    Row moving;
    moving.figure = "Idle level CPU over 10 s, window (first level, nothing drawn by the player)";
    moving.measured = percent(level.cpuPercent);
    moving.floor = floorText;
    moving.ratio = ratioOf(level.cpuPercent, floorIdle.cpuPercent);
    moving.goal = "the cost of what moves";
    moving.note = "median of " + std::to_string(kIdleRuns) +
                  " runs; the level's own movers (guards, cars) keep its frames drawn at 60 a second";
    rows.push_back(moving);

    Row libs;
    libs.figure = "Shared libraries loaded, windowed menu";
    libs.measured = menu.libraries < 0 ? "failed" : std::to_string(menu.libraries);
    libs.floor = "empty SDL2 + OpenGL window " + (floorIdle.libraries < 0 ? std::string("?") : std::to_string(floorIdle.libraries));
    libs.ratio = ratioOf(menu.libraries, floorIdle.libraries);
    libs.goal = "<= floor + " + std::to_string(kExtraLibrariesGoal);
    // Both counts must be there, since a failed menu count of -1 lies below any limit. With 40
    // libraries in the floor, 50 is still met and 51 is missed.
    libs.verdict = verdict(menu.libraries >= 0 && floorIdle.libraries >= 0,
                           menu.libraries <= floorIdle.libraries + kExtraLibrariesGoal);
    libs.note = "distinct .so files mapped while the menu stands";
    rows.push_back(libs);

    // The floor program has one marker for both figures: its "first frame" line ends the opening
    // time and starts the exit time.
    const Opening floor = timeOpening(ctx, {ctx.bin("floor_empty_window")}, "first frame", "first frame");
    const Opening ours = timeOpening(ctx, {game, "--timings", "--until-scene", "Menu", "--data-dir", ctx.dataDir("opening")},
                                     "scene 'Boot' live", "scene 'Menu' live");

    Row first;
    first.figure = "First \"Boot\" frame after process start, window";
    first.measured = ms(ours.firstFrameMs);
    first.floor = "empty SDL2 + OpenGL program's first frame " + ms(floor.firstFrameMs);
    first.ratio = ratioOf(ours.firstFrameMs, floor.firstFrameMs);
    first.goal = "<= floor + " + fixed(kFirstFrameGoalMs, 0) + " ms";
    first.verdict = verdict(ours.firstFrameMs >= 0 && floor.firstFrameMs >= 0,
                            ours.firstFrameMs <= floor.firstFrameMs + kFirstFrameGoalMs);
    first.note = "the 3D shaders, meshes, shadow map and anti-aliased target are made after it; median of " +
                 std::to_string(ctx.repeats);
    rows.push_back(first);

    Row exit;
    exit.figure = "Exit after \"Menu\" live, window";
    exit.measured = ms(ours.exitMs);
    exit.floor = "empty SDL2 + OpenGL program's exit after its first frame " + ms(floor.exitMs);
    exit.ratio = ratioOf(ours.exitMs, floor.exitMs);
    exit.goal = "<= floor + " + fixed(kExitGoalMs, 0) + " ms";
    exit.verdict = verdict(ours.exitMs >= 0 && floor.exitMs >= 0, ours.exitMs <= floor.exitMs + kExitGoalMs);
    exit.note = "sound stops without playing out its buffer, the store makes its last commit, then SDL_Quit; median of " +
                std::to_string(ctx.repeats);
    rows.push_back(exit);

    Row rss;
    rss.figure = "Peak RSS, windowed menu standing 10 s";
    rss.measured = fixed(double(menu.peakRssKb) / 1024.0, 1) + " MB";
    rss.floor = "empty SDL2 + OpenGL window " + fixed(double(floorIdle.peakRssKb) / 1024.0, 1) + " MB";
    rss.ratio = ratioOf(double(menu.peakRssKb), double(floorIdle.peakRssKb));
    rss.note = "software GL (llvmpipe) holds most of both";
    rows.push_back(rss);
}

}  // namespace bench
