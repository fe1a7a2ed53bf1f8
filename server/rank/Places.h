#pragma once
// The game's road through the levels as the board follows it: which level a place plays next
// and where winning it leads (game/progress/LevelControl: a finished "EASY" set goes on at
// "HARD" 0, a finished "HARD" set at "EASY" 1 with one more "HARD" set done).
#include <cstdint>

#include "common/leaderboard/Progress.h"
#include "server/rank/PlayTimes.h"

namespace server {

struct LevelAt {
    leaderboard::LevelSet set;
    int32_t index;
    friend bool operator==(const LevelAt&, const LevelAt&) = default;
};

/// The level a player at `place` plays next.
inline LevelAt nextLevel(const leaderboard::Progress& place) {
    using leaderboard::LevelSet;
    if (place.level < PlayTimes::kLevelsPerSet) return {place.set, place.level};
    return place.set == LevelSet::Easy ? LevelAt{LevelSet::Hard, 0} : LevelAt{LevelSet::Easy, 1};
}

/// Where winning the next level of `place` leads, as the win screen leaves the game.
inline leaderboard::Progress placeAfterWin(const leaderboard::Progress& place) {
    using leaderboard::LevelSet;
    const LevelAt level = nextLevel(place);
    int32_t sets = place.hardSetsDone;
    if (place.level >= PlayTimes::kLevelsPerSet && place.set == LevelSet::Hard) ++sets;
    if (level.index + 1 < PlayTimes::kLevelsPerSet) return {sets, level.set, level.index + 1};
    if (level.set == LevelSet::Easy) return {sets, LevelSet::Hard, 0};
    return {sets + 1, LevelSet::Easy, 1};
}

/// When the rate rule lets a player who registered at `registeredMs` stand at `place`: the
/// levels on the way played at their quickest, less the first `burst` levels' time.
inline int64_t earliestMs(const PlayTimes& times, int64_t burst, int64_t registeredMs,
                          const leaderboard::Progress& place) {
    const int64_t free = times.msToReach(leaderboard::Progress{0, leaderboard::LevelSet::Easy, int32_t(burst)});
    return registeredMs + times.msToReach(place) - free;
}

}  // namespace server
