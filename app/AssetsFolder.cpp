/*
 * Decides which folder the game data is read from and which one the fonts come from.
 * findAssetsFolder tests its candidates with holdsData, and findFontsFolder then works from the
 * folder that was chosen.
 */
#include "app/AssetsFolder.h"

#include <cstdlib>
#include <filesystem>

#include "engine/text/TextEngine.h"

namespace getaway {

namespace {

namespace fs = std::filesystem;

bool holdsData(const fs::path& dir) {
    // With an error_code, a missing or unreadable path counts as no data instead of throwing.
    std::error_code ec;
    return fs::is_directory(dir / "scenes", ec);
}

}  // namespace

AssetsChoice findAssetsFolder(const AssetsCandidates& where) {
    if (!where.option.empty()) {
        if (holdsData(where.option)) return {where.option, {}};
        return {{}, "--assets-dir: '" + where.option + "' holds no game data (no scenes folder)"};
    }
    if (!where.environment.empty()) {
        if (holdsData(where.environment)) return {where.environment, {}};
        return {{}, "GETAWAY_ASSETS_DIR: '" + where.environment + "' holds no game data (no scenes folder)"};
    }
    std::string tried;
    if (!where.binaryFolder.empty()) {
        // The ".." is resolved in the text alone: "/usr/games" gives "/usr/share/games/getaway".
        const fs::path installed = (fs::path(where.binaryFolder) / ".." / "share" / "games" / "getaway").lexically_normal();
        if (holdsData(installed)) return {installed.string(), {}};
        tried = installed.string();
    }
    if (!where.buildTree.empty()) {
        if (holdsData(where.buildTree)) return {where.buildTree, {}};
        tried += (tried.empty() ? "" : ", ") + where.buildTree;
    }
    return {{}, "no game data found (looked in " + tried + "); name the folder with --assets-dir"};
}

std::string findFontsFolder(const std::string& assetsDir) {
    // The variable's folder is taken as it is, without a look at the disk.
    if (const char* dir = std::getenv("GETAWAY_FONTS_DIR"); dir && *dir) return dir;
    std::error_code ec;
    const fs::path shipped = fs::path(assetsDir) / "fonts";
    // An empty assetsDir would make this a "fonts" folder in the working directory, hence the
    // first test.
    if (!assetsDir.empty() && fs::is_directory(shipped, ec)) return shipped.string();
    return engine::text::defaultFontFolder();
}

}  // namespace getaway
