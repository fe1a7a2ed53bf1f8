#pragma once
// Finding the shipped data (scenes, levels, config, texts, faces) at run time, so that an installed
// game runs from any working directory and a build runs on its source tree's data, with no path of
// either compiled in.
#include <string>
#include <vector>

namespace getaway {

/// Where to look, in this order: the option, the environment, beside the binary as installed, the
/// build tree.
struct AssetsCandidates {
    std::string option;       ///< --assets-dir
    std::string environment;  ///< $GETAWAY_ASSETS_DIR
    std::string binaryFolder; ///< the executable's folder; its ../share/games/getaway is the installed data
    std::string buildTree;    ///< the data a build links beside its binary (<binaryFolder>/data)
};

struct AssetsChoice {
    std::string dir;    ///< the folder chosen; empty when none holds the data
    std::string error;  ///< one line, when `dir` is empty
};

/// A folder holds the data when it has a "scenes" folder. A folder named by the option or the
/// environment must hold it (a wrong name is an error, not a fall-through); the other two are
/// tried in turn.
AssetsChoice findAssetsFolder(const AssetsCandidates& where);

/// The faces of the data in `assetsDir`: $GETAWAY_FONTS_DIR when set, else its fonts/ folder (an
/// installed game, an unpacked archive), else the copies a build keeps beside its binaries.
std::string findFontsFolder(const std::string& assetsDir);

}  // namespace getaway
