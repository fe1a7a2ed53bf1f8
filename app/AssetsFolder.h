#pragma once
// Finding the shipped data (scenes, levels, config, texts) at run time, so that an installed game
// runs from any working directory and a build runs from its source tree.
#include <string>
#include <vector>

namespace getaway {

/// Where to look, in this order: the option, the environment, next to the binary, the source tree.
struct AssetsCandidates {
    std::string option;       ///< --assets-dir
    std::string environment;  ///< $GETAWAY_ASSETS_DIR
    std::string binaryFolder; ///< the executable's folder; its ../share/getaway is the installed data
    std::string sourceTree;   ///< the data folder of the tree the binary was built from
};

struct AssetsChoice {
    std::string dir;    ///< the folder chosen; empty when none holds the data
    std::string error;  ///< one line, when `dir` is empty
};

/// A folder holds the data when it has a "scenes" folder. A folder named by the option or the
/// environment must hold it (a wrong name is an error, not a fall-through); the other two are
/// tried in turn.
AssetsChoice findAssetsFolder(const AssetsCandidates& where);

}  // namespace getaway
