#pragma once
// The app: options, data folders, backends (window or headless), the scene list.
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class Runtime;
}

namespace getaway {

struct Options {
    bool headless = false;        ///< --headless, or no display
    std::string dataDir;          ///< --data-dir
    std::string assetsDir;        ///< --assets-dir
    std::string scene;            ///< --scene NAME: start here instead of the first scene
    double seconds = -1;          ///< --seconds N: stop after N seconds of game time
    long frames = -1;             ///< --frames N
    std::optional<unsigned long long> seed;  ///< --seed N
    std::string script;           ///< --script FILE
    bool window = false;          ///< --window: a script drives the window instead of a headless run
    std::string screenshotDir;    ///< --screenshot-dir DIR: where a script's relative screenshot files go
    std::string trace;            ///< --trace FILE
    std::string record;           ///< --record FILE
    std::string screenshot;       ///< --screenshot FILE
    double screenshotAfter = 1.0; ///< --screenshot-after SECONDS
    bool demo = false;            ///< --demo: the engine demo scene
    int width = 540, height = 960;
    bool realtime = false;        ///< --realtime: headless frames paced by the clock, as a window's are
    bool timings = false;         ///< --timings: print when each scene is built and live
    std::string untilScene;       ///< --until-scene NAME: end after that scene's first frame
    std::string leaderboard;      ///< --leaderboard URL: the leaderboard service (else the build's)
    bool verbose = false;         ///< --verbose: game diagnostics reach the console in a window too
    std::string language;         ///< --lang LANG: the texts' language (else the system's)
    bool screenshotMode = false;  ///< --screenshot-mode: the window draws no ad placeholders
    std::string dailyDate;        ///< --daily-date DATE: the daily plays this UTC day instead of today
};
/// The player's data folder: --data-dir, else $GETAWAY_DATA_DIR, else $XDG_DATA_HOME/getaway,
/// else ~/.local/share/getaway.
std::string resolveDataDir(const std::string& fromOption);

/// Registers every engine and game component, handler and system with the runtime; the services
/// read the data folder, so it is set first.
void installModules(engine::Runtime& rt);

/// Registers every engine and game component, handler and scene with the runtime, and sets up the
/// store, log and services in `dataDir`. The assets folder is the one `options` names, else the
/// runtime's own.
void setUpRuntime(engine::Runtime& rt, const Options& options);
/// setUpRuntime in two halves, for a start cut into tasks: the folders, log, random seed and
/// settings store; then the modules and the scene list.
void setUpStore(engine::Runtime& rt, const Options& options);
void setUpModules(engine::Runtime& rt, const Options& options);

/// The texts' language: the table that speaks `asked` ("de", "pt-BR", "pt", "zh_CN"), English
/// when the assets folder has none (and `note` says so); without `asked` the system's first
/// preferred language that has a table, else English.
std::string chooseLanguage(const std::string& assetsDir, const std::string& asked, std::string& note);
/// The face file that `language`'s texts cannot be drawn without when the install lacks it
/// ("NotoSansCJK-Regular.ttc" for Japanese and Chinese: its package is only recommended), or ""
/// when `fontsFolder` has what the language needs.
std::string missingLanguageFace(const std::string& language, const std::string& fontsFolder);

/// The name of the scene the app starts in.
inline constexpr const char* kFirstScene = "Boot";

int runApp(int argc, char** argv);

}  // namespace getaway
