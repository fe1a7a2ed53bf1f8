/*
 * Holds one quickest time per level in a flat array and sums them into the least time a place can
 * take. The table comes either from one uniform value or from a JSON file that is accepted only
 * when it is complete. Sums stop at the largest int64_t where saturatingAdd is used, instead of
 * wrapping round.
 */
#include "server/rank/PlayTimes.h"

#include <fstream>
#include <limits>
#include <sstream>

#include <nlohmann/json.hpp>

namespace server {
namespace {

// Needs b to be zero or more, since a negative b would overflow the subtraction in the test
// itself.
int64_t saturatingAdd(int64_t a, int64_t b) {
    return a > std::numeric_limits<int64_t>::max() - b ? std::numeric_limits<int64_t>::max() : a + b;
}

}  // namespace

PlayTimes PlayTimes::uniform(int64_t msPerLevel) {
    PlayTimes t;
    t.ms_.fill(msPerLevel);
    return t;
}

std::optional<PlayTimes> PlayTimes::load(const std::string& file, std::string* problem) {
    std::ifstream in(file);
    if (!in) {
        *problem = "cannot read " + file;
        return std::nullopt;
    }
    std::stringstream text;
    text << in.rdbuf();
    // The false turns parse exceptions off: malformed text gives a discarded value, which fails
    // the is_object test below.
    const nlohmann::json j = nlohmann::json::parse(text.str(), nullptr, false);
    if (!j.is_object() || !j.contains("levels") || !j["levels"].is_object()) {
        *problem = file + ": not an object with \"levels\"";
        return std::nullopt;
    }
    PlayTimes t;
    std::array<bool, 2 * kLevelsPerSet> seen{};
    for (const auto& [hash, level] : j["levels"].items()) {
        const auto set = level.is_object() && level.contains("set") && level["set"].is_string()
                             ? leaderboard::parseLevelSet(level["set"].get<std::string>())
                             : std::nullopt;
        const bool fields = set && level.contains("index") && level["index"].is_number_integer() &&
                            level.contains("fastestMs") && level["fastestMs"].is_number_integer();
        const int index = fields ? level["index"].get<int>() : -1;
        if (!fields || index < 0 || index >= kLevelsPerSet || level["fastestMs"].get<int64_t>() <= 0) {
            *problem = file + ": level " + hash + " needs \"set\", \"index\" (0 to 19) and a positive \"fastestMs\"";
            return std::nullopt;
        }
        // The two sets lie one after the other, so "HARD" 3 is at 1 * 20 + 3 = 23.
        const int at = int(*set) * kLevelsPerSet + index;
        if (seen[at]) {
            *problem = file + ": two entries for " + leaderboard::levelSetName(*set) + " " + std::to_string(index);
            return std::nullopt;
        }
        seen[at] = true;
        t.ms_[at] = level["fastestMs"].get<int64_t>();
    }
    // Without this check an absent level would keep the time 0 and count as won instantly.
    for (bool s : seen)
        if (!s) {
            *problem = file + ": it does not name all forty levels";
            return std::nullopt;
        }
    return t;
}

// The index is not checked here; callers must keep it within 0 to 19.
int64_t PlayTimes::levelMs(leaderboard::LevelSet set, int index) const {
    return ms_[std::size_t(int(set) * kLevelsPerSet + index)];
}

// Adds the finished rounds, then the levels won in the current one. At 3000 ms a level, one
// finished round and "EASY" 1 give 40 * 3000 = 120000; a second finished round adds 39 * 3000,
// giving 237000.
int64_t PlayTimes::msToReach(const leaderboard::Progress& place) const {
    int64_t firstRound = 0, laterRound = 0;  // a later round starts at "EASY" 1
    for (int i = 0; i < 2 * kLevelsPerSet; ++i) {
        firstRound += ms_[std::size_t(i)];
        if (i != 0) laterRound += ms_[std::size_t(i)];
    }
    const int64_t rounds = place.hardSetsDone;
    int64_t ms = rounds == 0 ? 0 : saturatingAdd(firstRound, rounds > 1 ? (rounds - 1) * laterRound : 0);
    const int easyFrom = rounds == 0 ? 0 : 1;
    // A place in "HARD" has the whole "EASY" set behind it: "HARD" 3 in the first round counts 20
    // + 3 levels.
    const int easyTo = place.set == leaderboard::LevelSet::Easy ? place.level : kLevelsPerSet;
    for (int i = easyFrom; i < easyTo; ++i) ms = saturatingAdd(ms, ms_[std::size_t(i)]);
    if (place.set == leaderboard::LevelSet::Hard)
        for (int i = 0; i < place.level && i < kLevelsPerSet; ++i) ms = saturatingAdd(ms, ms_[std::size_t(kLevelsPerSet + i)]);
    return ms;
}

}  // namespace server
