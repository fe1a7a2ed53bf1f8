#include "bench/report/Startup.h"

#include <cstdio>
#include <fstream>
#include <string>

#include "bench/report/Process.h"

namespace bench {

namespace {

constexpr double kStartUpGoalMs = 250;
constexpr double kWindowStartUpOverFloorMs = 150;
constexpr double kSceneLoadGoalMs = 150;
constexpr double kSplashWaitMs = 100;   // the splash waits 0.1 s of game time before loading "Menu"
constexpr double kLoadingWaitMs = 100;  // so does the loading screen before loading "Game"

/// The child's own clock at a "timing" line, or a negative number when it is missing.
double childMs(const ChildRun& run, const std::string& scene, const char* what) {
    const StampedLine* l = run.find("scene '" + scene + "' " + what);
    double ms = -1;
    if (l && std::sscanf(l->text.c_str(), "timing %lf ms", &ms) == 1) return ms;
    return -1;
}

struct Timed {
    double medianMs = -1;
    std::vector<ChildRun> runs;
};

/// Starts the program `ctx.repeats` times (after one run that warms the disk cache) and takes the
/// median of the moment, on our clock, at which it printed `line`.
Timed timeToLine(const Context& ctx, const std::vector<std::string>& argv, const std::string& line) {
    Timed t;
    std::vector<double> ms;
    runChild(argv, quietEnvironment());
    for (int i = 0; i < ctx.repeats; ++i) {
        ChildRun run = runChild(argv, quietEnvironment());
        if (const StampedLine* l = run.find(line)) ms.push_back(l->ms);
        else std::fprintf(stderr, "getaway_bench: %s printed no '%s' (exit %d)\n", argv[0].c_str(), line.c_str(), run.exitCode);
        t.runs.push_back(std::move(run));
    }
    t.medianMs = median(ms);
    return t;
}

std::string ms(double v) { return v < 0 ? "failed" : fixed(v, 1) + " ms"; }

std::string verdict(double v, double goal) { return v < 0 ? "" : (v <= goal ? "met" : "MISSED"); }

Row startUpRow(const Context& ctx, bool window) {
    const std::string data = ctx.dataDir(window ? "startup-window" : "startup-headless");
    std::vector<std::string> argv = {ctx.bin("getaway"), "--timings", "--until-scene", "Menu", "--data-dir", data};
    if (!window) {
        argv.push_back("--headless");
        argv.push_back("--realtime");
    }
    const Timed game = timeToLine(ctx, argv, "scene 'Menu' live");
    const Timed floor = timeToLine(ctx, {ctx.bin(window ? "floor_empty_window" : "floor_empty_program")}, "first frame");
    std::vector<double> splash;
    for (const ChildRun& r : game.runs) {
        const double live = childMs(r, "AppodealDemo", "live"), menu = childMs(r, "Menu", "built");
        if (live >= 0 && menu >= 0) splash.push_back(menu - live);
    }
    Row row;
    row.figure = std::string("Start-up to \"Menu\" live, ") + (window ? "window (Xvfb, llvmpipe)" : "headless, frames on the clock");
    row.measured = ms(game.medianMs);
    row.floor = (window ? "empty SDL2 + OpenGL program's first frame " : "empty program's first line ") + ms(floor.medianMs);
    row.ratio = ratioOf(game.medianMs, floor.medianMs);
    // In a window the goal stands on the floor measured beside it: the splash's wait and a little more.
    const double goalMs = window && floor.medianMs >= 0 ? floor.medianMs + kWindowStartUpOverFloorMs : kStartUpGoalMs;
    row.goal = window ? "<= floor + " + fixed(kWindowStartUpOverFloorMs, 0) + " ms" : "<= 250 ms";
    row.verdict = verdict(game.medianMs, goalMs);
    row.note = "includes the splash's " + fixed(kSplashWaitMs, 0) + " ms wait (splash first frame to menu built: " +
               ms(median(splash)) + "); median of " + std::to_string(ctx.repeats);
    return row;
}

/// In a window the road is the player's: the menu's start button, then the loading screen, so
/// that opening the window is not counted. Headless, the run starts in the loading screen.
const char* kPlayFromMenu =
    "wait until scene Menu timeout 10 s\n"
    "wait 0.3 s\n"
    "tap StartButton\n"
    "wait until scene GameWin timeout 30 s\n";

Row sceneLoadRow(const Context& ctx, bool window, const LevelRef& level) {
    const std::string data = ctx.dataDir(window ? "load-window" : "load-headless", level.index, level.mode);
    std::vector<std::string> argv = {ctx.bin("getaway"), "--timings", "--realtime", "--until-scene", "Game",
                                     "--data-dir", data};
    if (window) {
        const std::string script = ctx.scratchDir + "/play_from_menu.gscript";
        std::ofstream(script) << kPlayFromMenu;
        for (const char* a : {"--window", "--script"}) argv.push_back(a);
        argv.push_back(script);
    } else {
        for (const char* a : {"--headless", "--scene", "LoadGame"}) argv.push_back(a);
    }
    const Timed t = timeToLine(ctx, argv, "scene 'Game' live");
    std::vector<double> spans;
    for (const ChildRun& r : t.runs) {
        const double begin = childMs(r, "LoadGame", "built"), end = childMs(r, "Game", "live");
        if (begin >= 0 && end >= 0) spans.push_back(end - begin);
    }
    const double span = median(spans);
    Row row;
    row.figure = std::string("\"LoadGame\" start to \"Game\" live, ") + (window ? "window" : "headless");
    row.measured = ms(span);
    row.floor = "loading screen's own wait " + ms(kLoadingWaitMs);
    row.ratio = ratioOf(span, kLoadingWaitMs);
    row.goal = "<= 150 ms";
    row.verdict = verdict(span, kSceneLoadGoalMs);
    row.note = level.file + " (" + std::to_string(level.objects) + " objects, the largest); median of " +
               std::to_string(ctx.repeats);
    return row;
}

}  // namespace

void measureStartUp(const Context& ctx, std::vector<Row>& rows) {
    rows.push_back(startUpRow(ctx, false));
    if (ctx.display) rows.push_back(startUpRow(ctx, true));
}

void measureSceneLoads(const Context& ctx, std::vector<Row>& rows) {
    LevelRef largest;
    for (const LevelRef& l : shippedLevels(ctx))
        if (l.objects > largest.objects) largest = l;
    if (largest.file.empty()) {
        rows.push_back({"Scene load", "no levels found", "", "", "", "", ctx.assetsDir});
        return;
    }
    rows.push_back(sceneLoadRow(ctx, false, largest));
    if (ctx.display) rows.push_back(sceneLoadRow(ctx, true, largest));
}

}  // namespace bench
