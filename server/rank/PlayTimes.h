#pragma once
// How long the levels take to play at the quickest: each level's fastest known win (the solver's
// plan), read from the table the game's data ships (data/leaderboard/level_times.json, keyed by
// the hash of each level's data). The rate rule bounds a player's whole rise since registering
// by these times, so no sequence of small steps reaches a place sooner than playing would.
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "common/leaderboard/Progress.h"

namespace server {

class PlayTimes {
public:
    static constexpr int kLevelsPerSet = 20;

    /// Every level at `msPerLevel` (a table-less service, and tests of the rule alone).
    static PlayTimes uniform(int64_t msPerLevel);
    /// The table in `file`, or empty with `*problem` saying what is wrong with it (it must name
    /// all forty levels once, each with a positive time).
    static std::optional<PlayTimes> load(const std::string& file, std::string* problem);

    /// The quickest the level (set, index) is won, in milliseconds.
    int64_t levelMs(leaderboard::LevelSet set, int index) const;
    /// The quickest a fresh install reaches `place`: every level won on the way, in the game's
    /// order (a finished "EASY" set goes on at "HARD" 0, a finished "HARD" set at "EASY" 1 of
    /// the next round).
    int64_t msToReach(const leaderboard::Progress& place) const;

private:
    std::array<int64_t, 2 * kLevelsPerSet> ms_{};  // "EASY" 0..19, then "HARD" 0..19
};

}  // namespace server
