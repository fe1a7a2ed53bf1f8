#include "app/App.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "app/HeadlessRun.h"
#include "app/script/WindowSession.h"
#include "engine/audio/AudioModule.h"
#include "engine/core/Runtime.h"
#include "engine/assets/AssetsModule.h"
#include "engine/graphics/GraphicsModule.h"
#include "engine/motion/MotionModule.h"
#include "engine/physics/PhysicsModule.h"
#include "engine/platform/WindowedLoop.h"
#include "engine/net/HttpRequests.h"
#include "engine/net/NetModule.h"
#include "engine/services/BuildConfig.h"
#include "engine/services/ServicesModule.h"
#include "engine/store/SqliteSettings.h"
#include "engine/ui/UiModule.h"
#include "game/gameplay/GameplayModule.h"
#include "game/progress/ProgressModule.h"
#include "game/ranking/RankingModule.h"
#include "game/services/GameServicesModule.h"
#include "game/shell/ShellModule.h"

namespace getaway {

namespace {

const char* kUsage =
    "usage: getaway [options]\n"
    "  --headless                 run without a window (also when no display exists)\n"
    "  --data-dir DIR             where settings, events and the log are kept\n"
    "  --assets-dir DIR           where scenes, levels and the config are read from\n"
    "  --scene NAME               start in this scene instead of the first one\n"
    "  --seconds N | --frames N   stop after N seconds of game time / N frames\n"
    "  --seed N                   seed of the random generator\n"
    "  --script FILE              drive the run from a script (headless unless --window)\n"
    "  --window                   with --script: play the script in the window, 1/60 s a frame\n"
    "  --screenshot-dir DIR       where the script's screenshot files go (default: here)\n"
    "  --trace FILE               write every observable as JSON Lines\n"
    "  --record FILE              write the player's input as a script (window)\n"
    "  --screenshot FILE          write a PNG of the window, then quit\n"
    "  --screenshot-after SECONDS when to take it (default 1)\n"
    "  --size WxH                 window size (default 540x960)\n"
    "  --realtime                 game time follows the clock: headless runs are paced at the target\n"
    "                             rate as a window is, and a script in the window runs on real time\n"
    "  --timings                  print when each scene is built and when its first frame ends\n"
    "  --until-scene NAME         end the run after the first frame of scene NAME\n"
    "  --leaderboard URL          the leaderboard service to use (default: the build settings')\n";

}  // namespace

bool parseOptions(int argc, char** argv, Options& o, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) {
                error = "option " + a + " needs a value";
                return false;
            }
            out = argv[++i];
            return true;
        };
        auto number = [&](double& out) {
            std::string v;
            if (!value(v)) return false;
            char* end = nullptr;
            out = std::strtod(v.c_str(), &end);
            if (end == v.c_str() || *end) {
                error = "option " + a + " needs a number, not '" + v + "'";
                return false;
            }
            return true;
        };
        double d = 0;
        std::string s;
        if (a == "--headless") o.headless = true;
        else if (a == "--demo") o.demo = true;
        else if (a == "--data-dir") { if (!value(o.dataDir)) return false; }
        else if (a == "--assets-dir") { if (!value(o.assetsDir)) return false; }
        else if (a == "--scene") { if (!value(o.scene)) return false; }
        else if (a == "--script") { if (!value(o.script)) return false; }
        else if (a == "--window") o.window = true;
        else if (a == "--realtime") o.realtime = true;
        else if (a == "--timings") o.timings = true;
        else if (a == "--until-scene") { if (!value(o.untilScene)) return false; }
        else if (a == "--leaderboard") { if (!value(o.leaderboard)) return false; }
        else if (a == "--screenshot-dir") { if (!value(o.screenshotDir)) return false; }
        else if (a == "--trace") { if (!value(o.trace)) return false; }
        else if (a == "--record") { if (!value(o.record)) return false; }
        else if (a == "--screenshot") { if (!value(o.screenshot)) return false; }
        else if (a == "--seconds") { if (!number(o.seconds)) return false; }
        else if (a == "--screenshot-after") { if (!number(o.screenshotAfter)) return false; }
        else if (a == "--frames") { if (!number(d)) return false; o.frames = long(d); }
        else if (a == "--seed") { if (!number(d)) return false; o.seed = (unsigned long long)d; }
        else if (a == "--size") {
            if (!value(s)) return false;
            if (std::sscanf(s.c_str(), "%dx%d", &o.width, &o.height) != 2 || o.width < 64 || o.height < 64) {
                error = "option --size needs WxH, such as 540x960";
                return false;
            }
        } else if (a == "--help" || a == "-h") {
            std::fputs(kUsage, stdout);
            std::exit(0);
        } else {
            error = "unknown option '" + a + "'\n" + kUsage;
            return false;
        }
    }
    return true;
}

std::string resolveDataDir(const std::string& fromOption) {
    if (!fromOption.empty()) return fromOption;
    if (const char* e = std::getenv("GETAWAY_DATA_DIR"); e && *e) return e;
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::string(x) + "/getaway";
    if (const char* h = std::getenv("HOME"); h && *h) return std::string(h) + "/.local/share/getaway";
    return ".getaway";
}

void installModules(engine::Runtime& rt) {
    engine::installGraphics(rt);
    engine::installAssets(rt);
    engine::installPhysics(rt);
    engine::installMotion(rt);
    engine::installUi(rt);
    engine::installAudio(rt);
    engine::installServices(rt);
    engine::installNet(rt);
    installProgress(rt);
    installGameServices(rt);
    installGameplay(rt);
    installRanking(rt);
    installShell(rt);
}

void setUpRuntime(engine::Runtime& rt, const Options& options) {
    namespace fs = std::filesystem;
    if (!options.assetsDir.empty()) rt.setAssetsDir(options.assetsDir);
    const std::string dataDir = resolveDataDir(options.dataDir);
    std::error_code ec;
    fs::create_directories(dataDir, ec);
    if (ec) rt.log().error("cannot create the data folder '" + dataDir + "': " + ec.message());
    rt.setDataDir(dataDir);
    rt.log().openFile((fs::path(dataDir) / "getaway.log").string());
    // Every install draws its own name and colours; the seed is reported so a run can be replayed.
    const unsigned long long seed = options.seed ? *options.seed : engine::Random::entropySeed();
    rt.random().seed(seed);
    rt.log().info("random seed " + std::to_string(seed) + " (replay with --seed " + std::to_string(seed) + ")");
    rt.trace().emit("seed", {{"seed", seed}});
    rt.setSettings(std::make_unique<engine::SqliteSettings>((fs::path(dataDir) / "settings.db").string(), rt.log()));

    installModules(rt);
    if (!options.leaderboard.empty()) rt.service<engine::BuildConfig>().leaderboardUrl = options.leaderboard;
    rt.scenes().addFolder(rt, "scenes");
}

int runApp(int argc, char** argv) {
    Options options;
    std::string error;
    if (!parseOptions(argc, argv, options, error)) {
        std::fprintf(stderr, "getaway: %s\n", error.c_str());
        return 2;
    }
    if (options.window && options.headless) {
        std::fprintf(stderr, "getaway: --window and --headless exclude each other\n");
        return 2;
    }
    if (options.window && !engine::displayAvailable()) {
        std::fprintf(stderr, "getaway: --window needs a display (DISPLAY or WAYLAND_DISPLAY), e.g. under xvfb-run\n");
        return 2;
    }
    if (!options.script.empty() && !options.window && (options.realtime || options.timings || !options.untilScene.empty())) {
        std::fprintf(stderr, "getaway: --realtime, --timings and --until-scene go with a script only in the window\n");
        return 2;
    }
    // A script runs headless unless the window is asked for, so that its frames are reproducible
    // on any machine.
    const bool windowed = !options.headless && (options.script.empty() || options.window) && engine::displayAvailable();
    // Headless runs never touch a sound device.
    if (!windowed) setenv("GETAWAY_AUDIO", "silent", 0);
    const std::string first = !options.scene.empty() ? options.scene : (options.demo ? "Demo" : kFirstScene);
    int code = 0;
    {
        engine::Runtime rt;
        setUpRuntime(rt, options);
        if (!windowed) {
            // Replies at a fixed frame, so that a script traces the same frames every time.
            if (auto* requests = rt.findService<engine::HttpRequests>())
                requests->setFixedDeliveryFrames(engine::HttpRequests::kHeadlessReplyFrames);
            return runHeadless(rt, options, first);
        }

        engine::WindowOptions w;
        w.width = options.width;
        w.height = options.height;
        w.screenshot = options.screenshot;
        w.screenshotAfter = options.screenshotAfter;
        w.seconds = options.seconds;
        w.record = options.record;
        code = script::runWindowSession(rt, w, options, first);
        // Leaving the scope closes the rest in order: the scene, the systems (sound stops at
        // once), the store (its last pending commit).
    }
    engine::quitPlatform();
    return code;
}

}  // namespace getaway
