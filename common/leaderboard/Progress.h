#pragma once
// How far a player has come, as the leaderboard ranks it: the number of "HARD" sets completed,
// the set being played and the level index within it (their wire names are in WireNames.h).
// Shared by the game and the leaderboard service; plain values only.
#include <cstdint>
#include <optional>
#include <string_view>

namespace leaderboard {

/// The level index runs from 0 (the first level of a set) to 20 (the set is finished).
inline constexpr int32_t kLevelMin = 0;
inline constexpr int32_t kLevelMax = 20;
/// Far beyond what a lifetime of play reaches; keeps every derived figure inside 64 bits.
inline constexpr int32_t kHardSetsMax = 1'000'000;

/// The two level sets; "HARD" ranks above "EASY" at the same number of completed "HARD" sets.
enum class LevelSet : int32_t { Easy = 0, Hard = 1 };

inline constexpr const char* kSetEasy = "EASY";
inline constexpr const char* kSetHard = "HARD";

inline std::optional<LevelSet> parseLevelSet(std::string_view s) {
    if (s == kSetEasy) return LevelSet::Easy;
    if (s == kSetHard) return LevelSet::Hard;
    return std::nullopt;
}
inline const char* levelSetName(LevelSet s) { return s == LevelSet::Hard ? kSetHard : kSetEasy; }

struct Progress {
    int32_t hardSetsDone = 0;
    LevelSet set = LevelSet::Easy;
    int32_t level = 0;

    /// Whether every field lies in the range play can reach.
    bool valid() const {
        return hardSetsDone >= 0 && hardSetsDone <= kHardSetsMax && level >= kLevelMin && level <= kLevelMax;
    }
    /// One number that orders progress as (w, s, l) compare; higher is further.
    int64_t score() const { return (int64_t(hardSetsDone) * 2 + int32_t(set)) * 32 + level; }
    static Progress fromScore(int64_t score) {
        Progress p;
        p.level = int32_t(score % 32);
        p.set = LevelSet(int32_t((score / 32) % 2));
        p.hardSetsDone = int32_t(score / 64);
        return p;
    }
    /// Levels won to get here from a fresh install: 20 per set, the wrap from a finished "HARD"
    /// set to "EASY" index 1 counting as the one win that finished it.
    int64_t levelsWon() const { return int64_t(hardSetsDone) * 40 + int32_t(set) * 20 + level; }

    friend bool operator==(const Progress&, const Progress&) = default;
};

}  // namespace leaderboard
