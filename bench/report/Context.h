#pragma once
// What every measurement of the report needs: where the programs and the data are, a scratch
// folder, whether a display is there, and how many times to repeat a timed start.
#include <string>
#include <vector>

namespace bench {

struct Context {
    std::string binDir;      ///< the build folder holding getaway, the floors and the benchmarks
    std::string assetsDir;   ///< the shipped data
    std::string scratchDir;  ///< removed at the end
    bool display = false;    ///< a window can be opened (DISPLAY set)
    int repeats = 7;         ///< timed starts per figure; the median is reported
    double benchSeconds = 0.5;  ///< Google Benchmark's minimum time per case

    std::string bin(const std::string& name) const { return binDir + "/" + name; }
    /// A fresh data folder under the scratch folder whose settings hold an answered consent
    /// question and the given level; returns its path.
    std::string dataDir(const std::string& name, int level = 0, const std::string& mode = "EASY") const;
};

/// The environment a child game process runs with (no sound device here).
std::vector<std::string> quietEnvironment();

double median(std::vector<double> values);

/// A level file of the shipped sets, its set and its index in it.
struct LevelRef {
    std::string file;  ///< relative to the assets folder
    std::string mode;  ///< "EASY" or "HARD"
    int index = 0;
    int objects = 0;
};
/// Every shipped level, easy first.
std::vector<LevelRef> shippedLevels(const Context& ctx);

}  // namespace bench
