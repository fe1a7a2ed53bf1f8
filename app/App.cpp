#include "app/App.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "app/AssetsFolder.h"
#include "app/CommandLine.h"
#include "app/HeadlessRun.h"
#include "app/script/WindowSession.h"
#include "engine/audio/AudioModule.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneRegistry.h"
#include "engine/assets/AssetsModule.h"
#include "engine/graphics/GraphicsModule.h"
#include "engine/motion/MotionModule.h"
#include "engine/physics/PhysicsModule.h"
#include "engine/platform/WindowedLoop.h"
#include "engine/net/HttpRequests.h"
#include "engine/net/NetModule.h"
#include "engine/services/BuildConfig.h"
#include "engine/platform/desktop/ExecutableFolder.h"
#include "engine/platform/desktop/PreferredLanguages.h"
#include "engine/services/ServicesModule.h"
#include "engine/store/SqliteSettings.h"
#include "engine/ui/UiModule.h"
#include "game/gameplay/GameplayModule.h"
#include "game/progress/ProgressModule.h"
#include "game/ranking/RankingModule.h"
#include "game/services/GameServicesModule.h"
#include "game/shell/ShellModule.h"

namespace getaway {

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
    if (!options.language.empty()) rt.setLanguage(options.language);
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
    const CommandLineOutcome parsed = parseCommandLine(argc, argv, options);
    if (!parsed.run) {
        if (parsed.exitCode == 0) std::fputs(parsed.text.c_str(), stdout);
        else std::fprintf(stderr, "getaway: %s\n", parsed.text.c_str());
        return parsed.exitCode;
    }
    const char* env = std::getenv("GETAWAY_ASSETS_DIR");
    const AssetsChoice assets =
        findAssetsFolder({options.assetsDir, env ? env : "", engine::executableFolder(), GETAWAY_ASSETS_DIR});
    if (assets.dir.empty()) {
        std::fprintf(stderr, "getaway: %s\n", assets.error.c_str());
        return 2;
    }
    options.assetsDir = assets.dir;
    if (options.window && !engine::displayAvailable()) {
        std::fprintf(stderr, "getaway: --window needs a display (DISPLAY or WAYLAND_DISPLAY), e.g. under xvfb-run\n");
        return 2;
    }
    if (!options.script.empty() && !options.window && (options.realtime || options.timings || !options.untilScene.empty())) {
        std::fprintf(stderr, "getaway: --realtime, --timings and --until-scene go with a script only in the window\n");
        return 2;
    }
    // The texts' language: the one asked for must have a table; else the system's first that has.
    const std::string localeDir = (std::filesystem::path(options.assetsDir) / "locale").string();
    const std::vector<std::string> languages = engine::StringTable::available(localeDir);
    if (!options.language.empty() && std::find(languages.begin(), languages.end(), options.language) == languages.end()) {
        std::string list;
        for (const std::string& l : languages) list += (list.empty() ? "" : ", ") + l;
        std::fprintf(stderr, "getaway: --lang: no texts in '%s' (languages: %s)\n", options.language.c_str(), list.c_str());
        return 2;
    }
    if (options.language.empty()) options.language = engine::StringTable::choose(engine::preferredLanguages(), languages);
    // Scenes named on the command line must exist: said before anything starts, an empty run never.
    const std::string first = !options.scene.empty() ? options.scene : (options.demo ? "Demo" : kFirstScene);
    const std::vector<std::string> scenes =
        engine::SceneRegistry::namesInFolder((std::filesystem::path(options.assetsDir) / "scenes").string());
    const auto known = [&](const std::string& name) { return std::find(scenes.begin(), scenes.end(), name) != scenes.end(); };
    if (!known(first)) {
        std::string list;
        for (const std::string& n : scenes) list += (list.empty() ? "" : ", ") + n;
        std::fprintf(stderr, "getaway: %s: no scene named '%s' (scenes: %s)\n", options.scene.empty() ? "--demo" : "--scene",
                     first.c_str(), list.c_str());
        return 2;
    }
    if (!options.untilScene.empty() && !known(options.untilScene)) {
        std::fprintf(stderr, "getaway: --until-scene: no scene named '%s'\n", options.untilScene.c_str());
        return 2;
    }
    // A script runs headless unless the window is asked for, so that its frames are reproducible
    // on any machine.
    const bool windowed = !options.headless && (options.script.empty() || options.window) && engine::displayAvailable();
    // Headless runs never touch a sound device.
    if (!windowed) setenv("GETAWAY_AUDIO", "silent", 0);
    int code = 0;
    {
        engine::Runtime rt;
        // A window keeps the console quiet: diagnostics go to the log file unless asked for.
        if (windowed && !options.verbose) rt.log().setConsole(false);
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
