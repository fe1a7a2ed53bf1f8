#pragma once
// The solver's winning plays of the shipped levels, as records: what a player's win looks like to
// the verifier, on every level. Solved once per test program and kept.
#include <cstdint>
#include <string>
#include <vector>

#include "common/replay/WinRecord.h"

namespace replay::testing {

struct ShippedLevel {
    leaderboard::LevelSet set;
    int level;  // index, 0 to 19
    std::string file() const { return levelFileName(set, level); }
    std::string name() const { return std::string(set == leaderboard::LevelSet::Hard ? "Hard" : "Easy") +
                                      std::to_string(level + 1); }
};

std::vector<ShippedLevel> shippedLevels();
/// The solver's win of the level as a record (frames of 1/60 s from the scene load); fails the
/// calling test when the solver does not win it.
WinRecord solverWin(const ShippedLevel& level);
std::string shippedBytes(const std::string& relativeFile);

/// The daily level's bytes of `day` (days since 1970-01-01 UTC), made from the shipped calendar as
/// the game and the service make them; "" when the calendar holds no proven day for it.
std::string dailyBytes(int64_t day);
/// The solver's win of that day's level as a daily record.
WinRecord dailySolverWin(int64_t day);

}  // namespace replay::testing
