// The game in a web page: the page (web/index.html) has mounted the player's data folder and put
// the menu's files in place before this runs; frames then come from the browser, and the runtime
// lives as long as the page. The start is cut into tasks of its own (the store, the modules,
// the first scene, the window, then the renderer's, see BrowserLoop.h), so that the page keeps
// answering while the game starts.
#include <emscripten.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/App.h"
#include "app/CommandLine.h"
#include "engine/core/Runtime.h"
#include "engine/platform/web/BrowserLoop.h"

namespace {

/// The page's folders: the player's data (IndexedDB behind it) and the game's files.
constexpr const char* kDataFolder = "/data";
constexpr const char* kAssetsFolder = "/assets";

struct Start {
    engine::Runtime* rt = nullptr;
    getaway::Options options;
    int phase = 0;
};

void nextPhase(void* start) {
    auto* s = static_cast<Start*>(start);
    engine::Runtime& rt = *s->rt;
    switch (s->phase++) {
    case 0:
        getaway::setUpModules(rt, s->options);
        break;
    case 1:
        rt.loadSceneNow(getaway::kFirstScene);
        break;
    default: {
        engine::WindowOptions window;
        engine::runInBrowser(rt, window);  // a failure is logged, and the page shows it
        delete s;
        return;
    }
    }
    emscripten_async_call(nextPhase, s, 0);
}

}  // namespace

int main(int argc, char** argv) {
    auto* start = new Start;
    getaway::Options& options = start->options;
    // The page passes ?seed=N on as --seed N (digits only, checked by the page), and
    // ?leaderboard=ORIGIN as --leaderboard ORIGIN (checked here as the desktop's is).
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--seed") == 0) options.seed = std::strtoull(argv[i + 1], nullptr, 10);
        if (std::strcmp(argv[i], "--leaderboard") == 0) {
            if (const std::string problem = getaway::checkServiceUrl(argv[i + 1]); problem.empty())
                options.leaderboard = argv[i + 1];
            else
                std::fprintf(stderr, "getaway: --leaderboard %s\n", problem.c_str());
        }
    }
    options.dataDir = kDataFolder;
    options.assetsDir = kAssetsFolder;
    // The browser's own languages, as the desktop's are read from its settings.
    std::string unused;
    options.language = getaway::chooseLanguage(options.assetsDir, "", unused);
    start->rt = new engine::Runtime;
    // The console is the page's: game diagnostics stay in the log file, as in a desktop window.
    start->rt->log().setConsole(false);
    getaway::setUpStore(*start->rt, options);
    emscripten_async_call(nextPhase, start, 0);
    return 0;
}
