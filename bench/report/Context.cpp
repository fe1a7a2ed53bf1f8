/*
 * Builds the inputs the measurements share: wiped data folders with seeded settings, the child
 * environment, a median and the sorted list of level files. The level list is read from disk on
 * each call, and each entry's index is its place in its own sorted set, starting again at 0 for
 * the next set.
 */
#include "bench/report/Context.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/store/SqliteSettings.h"

namespace bench {

namespace fs = std::filesystem;

std::string Context::dataDir(const std::string& name, int level, const std::string& mode) const {
    const fs::path dir = fs::path(scratchDir) / name;
    // Wiping first keeps state from an earlier run out of this one; a second call with the same
    // name therefore empties the folder the first call returned.
    fs::remove_all(dir);
    fs::create_directories(dir);
    engine::Log log;
    log.setEcho(false);
    engine::SqliteSettings settings((dir / "settings.db").string(), log);
    settings.setInt("result_gdpr", 1);
    settings.setInt("result_gdpr_sdk", 1);
    settings.setInt("Level", level);
    settings.setString("MODE", mode);
    settings.setString("username", "bench player");
    settings.save();
    return dir.string();
}

std::vector<std::string> quietEnvironment() { return {"SDL_AUDIODRIVER=dummy"}; }

// Sorts its own copy, so the caller's order is kept. {9, 3, 5, 4} sorts to 3, 4, 5, 9 and gives
// 0.5 * (4 + 5) = 4.5; no values give -1.
double median(std::vector<double> values) {
    if (values.empty()) return -1;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
}

namespace {
// Counts the node itself plus all its descendants: a root with two children, one of which has a
// child, gives 4.
int countObjects(const nlohmann::json& node) {
    int n = 1;
    if (auto c = node.find("children"); c != node.end() && c->is_array())
        for (const auto& child : *c) n += countObjects(child);
    return n;
}
}  // namespace

std::vector<LevelRef> shippedLevels(const Context& ctx) {
    std::vector<LevelRef> levels;
    for (const char* set : {"easy", "hard"}) {
        std::vector<std::string> files;
        const fs::path dir = fs::path(ctx.assetsDir) / "levels" / set;
        if (!fs::is_directory(dir)) continue;
        for (const auto& e : fs::directory_iterator(dir))
            if (e.path().extension() == ".json") files.push_back(e.path().filename().string());
        // Directory iteration has no fixed order, and the index below depends on it. The order is
        // by characters, so "10.json" comes before "2.json".
        std::sort(files.begin(), files.end());
        for (size_t i = 0; i < files.size(); ++i) {
            LevelRef l;
            l.file = std::string("levels/") + set + "/" + files[i];
            l.mode = set == std::string("easy") ? "EASY" : "HARD";
            l.index = int(i);
            std::ifstream in(dir / files[i]);
            // With exceptions turned off, a file that does not parse yields a discarded value; the
            // level keeps its place in the list with 0 objects.
            const nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
            l.objects = j.is_discarded() ? 0 : countObjects(j);
            levels.push_back(l);
        }
    }
    return levels;
}

}  // namespace bench
