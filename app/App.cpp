/*
 * Prepares an engine::Runtime for play: it settles the data folder and the language, opens the log
 * and the settings, and installs the modules of the engine and the game. setUpRuntime runs the two
 * halves in their fixed order: setUpStore puts folders, log, seed and settings into the runtime,
 * and setUpModules builds on them. The halves share nothing but the runtime and the options.
 */
#include "app/App.h"

#include "app/AssetsFolder.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/audio/AudioModule.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneRegistry.h"
#include "engine/core/StringTable.h"
#include "engine/assets/AssetsModule.h"
#include "engine/graphics/GraphicsModule.h"
#include "engine/motion/MotionModule.h"
#include "engine/physics/PhysicsModule.h"
#include "engine/net/HttpRequests.h"
#include "engine/net/NetModule.h"
#include "engine/platform/PreferredLanguages.h"
#include "engine/services/BuildConfig.h"
#include "engine/services/ServicesModule.h"
#include "engine/store/SqliteSettings.h"
#include "engine/ui/UiModule.h"
#include "engine/ui/UiSystem.h"
#include "game/gameplay/GameplayModule.h"
#include "game/progress/ProgressModule.h"
#include "game/ranking/RankingModule.h"
#include "game/ranking/WinRecorder.h"
#include "game/services/GameServicesModule.h"
#include "game/shell/ShellModule.h"

namespace getaway {

std::string resolveDataDir(const std::string& fromOption) {
    if (!fromOption.empty()) return fromOption;
    // An empty variable counts as unset, so the search goes on to the next one.
    if (const char* e = std::getenv("GETAWAY_DATA_DIR"); e && *e) return e;
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::string(x) + "/getaway";
    if (const char* h = std::getenv("HOME"); h && *h) return std::string(h) + "/.local/share/getaway";
    // With no home folder known, the data goes to a folder relative to the working directory.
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
    installWinRecording(rt);
}

std::string chooseLanguage(const std::string& assetsDir, const std::string& asked, std::string& error) {
    const std::string localeDir = (std::filesystem::path(assetsDir) / "locale").string();
    const std::vector<std::string> languages = engine::StringTable::available(localeDir);
    // Nothing was asked for, so the system's preferences decide and error stays untouched.
    if (asked.empty()) return engine::StringTable::choose(engine::preferredLanguages(), languages);
    if (std::find(languages.begin(), languages.end(), asked) != languages.end()) return asked;
    std::string list;
    for (const std::string& l : languages) list += (list.empty() ? "" : ", ") + l;
    error = "no texts in '" + asked + "' (languages: " + list + ")";
    return "";
}

void setUpStore(engine::Runtime& rt, const Options& options) {
    namespace fs = std::filesystem;
    if (!options.assetsDir.empty()) rt.setAssetsDir(options.assetsDir);
    // An empty language leaves the runtime's own setting as it is.
    if (!options.language.empty()) rt.setLanguage(options.language);
    const std::string dataDir = resolveDataDir(options.dataDir);
    std::error_code ec;
    // A folder that already exists is no error here. When creation fails, that is logged and the
    // start goes on with the same path.
    fs::create_directories(dataDir, ec);
    if (ec) rt.log().error("cannot create the data folder '" + dataDir + "': " + ec.message());
    rt.setDataDir(dataDir);
    // The log and the settings store are files in the data folder, so both are opened after it has
    // been created.
    rt.log().openFile((fs::path(dataDir) / "getaway.log").string());
    // Every install draws its own name and colours; the seed is reported so a run can be replayed.
    const unsigned long long seed = options.seed ? *options.seed : engine::Random::entropySeed();
    rt.random().seed(seed);
    rt.log().info("random seed " + std::to_string(seed) + " (replay with --seed " + std::to_string(seed) + ")");
    rt.trace().emit("seed", {{"seed", seed}});
    rt.setSettings(std::make_unique<engine::SqliteSettings>((fs::path(dataDir) / "settings.db").string(), rt.log()));
}

void setUpModules(engine::Runtime& rt, const Options& options) {
    installModules(rt);
    // The faces travel with the data (an installed game, an unpacked archive); a build's own run
    // takes the copies beside its binary.
    if (auto* ui = rt.system<engine::UiSystem>()) ui->setFontFolder(findFontsFolder(rt.assetsDir()));
    if (!options.leaderboard.empty()) rt.service<engine::BuildConfig>().leaderboardUrl = options.leaderboard;
    rt.scenes().addFolder(rt, "scenes");
}

void setUpRuntime(engine::Runtime& rt, const Options& options) {
    // The store goes first: the modules' services read the data folder, and the font lookup reads
    // the assets folder set there.
    setUpStore(rt, options);
    setUpModules(rt, options);
}

}  // namespace getaway
