// The command-line app (the desktop's main): options, data folders, then a headless run or the window.
#include "app/App.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "app/AssetsFolder.h"
#include "app/CommandLine.h"
#include "app/HeadlessRun.h"
#include "app/script/WindowSession.h"
#include "game/daily/DailyModule.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneRegistry.h"
#include "engine/core/StringTable.h"
#include "engine/net/HttpRequests.h"
#include "engine/platform/WindowedLoop.h"
#include "engine/core/BinaryFolder.h"

namespace getaway {

int runApp(int argc, char** argv) {
    Options options;
    const CommandLineOutcome parsed = parseCommandLine(argc, argv, options);
    if (!parsed.run) {
        if (parsed.exitCode == 0) std::fputs(parsed.text.c_str(), stdout);
        else std::fprintf(stderr, "getaway: %s\n", parsed.text.c_str());
        return parsed.exitCode;
    }
    const char* env = std::getenv("GETAWAY_ASSETS_DIR");
    const std::string binary = engine::binaryFolder();
    const AssetsChoice assets = findAssetsFolder(
        {options.assetsDir, env ? env : "", binary, binary.empty() ? "" : (std::filesystem::path(binary) / "data").string()});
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
    // The texts' language: the one asked for, else the system's first that has a table; a
    // language without one plays in English, and says so.
    std::string languageNote;
    options.language = chooseLanguage(options.assetsDir, options.language, languageNote);
    if (!languageNote.empty()) std::fprintf(stderr, "getaway: --lang: %s\n", languageNote.c_str());
    // Texts whose letters no installed face has would be boxes: they are in English instead.
    if (const std::string face = missingLanguageFace(options.language, findFontsFolder(options.assetsDir)); !face.empty()) {
        std::fprintf(stderr, "getaway: the texts in '%s' need the face %s (Debian's fonts-noto-cjk), which is not installed; they are in English\n",
                     options.language.c_str(), face.c_str());
        options.language = engine::StringTable::kFallback;
    }
    // Scenes named on the command line must exist: said before anything starts, an empty run never.
    const std::string first = !options.scene.empty() ? options.scene : (options.demo ? "Demo" : kFirstScene);
    std::vector<std::string> scenes =
        engine::SceneRegistry::namesInFolder((std::filesystem::path(options.assetsDir) / "scenes").string());
    // The daily's scene is the game scene's own description, built in code.
    if (std::find(scenes.begin(), scenes.end(), "Game") != scenes.end()) scenes.push_back(kDailyScene);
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
        w.drawAdPlaceholders = !options.screenshotMode;
        code = script::runWindowSession(rt, w, options, first);
        // Leaving the scope closes the rest in order: the scene, the systems (sound stops at
        // once), the store (its last pending commit).
    }
    engine::quitPlatform();
#if !defined(__SANITIZE_ADDRESS__)
    // Everything the game opened is closed by now, in order, and its files are written; what is
    // left is the static teardown of the program and its libraries (LLVM's and Mesa's among
    // them), memory the system takes back anyway. Skipping it takes a few milliseconds off every
    // exit. Sanitizer builds end normally, so that their end-of-run checks still run.
    std::fflush(nullptr);
    std::_Exit(code);
#endif
    return code;
}

}  // namespace getaway
