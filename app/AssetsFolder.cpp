#include "app/AssetsFolder.h"

#include <filesystem>

namespace getaway {

namespace {

namespace fs = std::filesystem;

bool holdsData(const fs::path& dir) {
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
        const fs::path installed = (fs::path(where.binaryFolder) / ".." / "share" / "getaway").lexically_normal();
        if (holdsData(installed)) return {installed.string(), {}};
        tried = installed.string();
    }
    if (!where.sourceTree.empty()) {
        if (holdsData(where.sourceTree)) return {where.sourceTree, {}};
        tried += (tried.empty() ? "" : ", ") + where.sourceTree;
    }
    return {{}, "no game data found (looked in " + tried + "); name the folder with --assets-dir"};
}

}  // namespace getaway
