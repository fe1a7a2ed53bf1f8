// The game in a web page: the page (web/index.html) has mounted the player's data folder and put
// the menu's files in place before this runs; frames then come from the browser, and the runtime
// lives as long as the page.
#include "app/App.h"
#include "engine/core/Runtime.h"
#include "engine/platform/web/BrowserLoop.h"

namespace {

/// The page's folders: the player's data (IndexedDB behind it) and the game's files.
constexpr const char* kDataFolder = "/data";
constexpr const char* kAssetsFolder = "/assets";

}  // namespace

int main() {
    getaway::Options options;
    options.dataDir = kDataFolder;
    options.assetsDir = kAssetsFolder;
    // The browser's own languages, as the desktop's are read from its settings.
    std::string unused;
    options.language = getaway::chooseLanguage(options.assetsDir, "", unused);
    auto* rt = new engine::Runtime;
    // The console is the page's: game diagnostics stay in the log file, as in a desktop window.
    rt->log().setConsole(false);
    getaway::setUpRuntime(*rt, options);
    rt->loadSceneNow(getaway::kFirstScene);
    engine::WindowOptions window;
    return engine::runInBrowser(*rt, window) ? 0 : 1;
}
