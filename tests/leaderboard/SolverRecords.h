#pragma once
// Winning records of the shipped levels for the service's tests: the solver's play of a level,
// fed to the game frame by frame as a player's would be, kept as the game keeps a win. Solved
// once per test program.
#include <cstdint>
#include <string>

#include "common/replay/WinRecord.h"

namespace lbtest {

/// The solver's win of (set, index) as a record, with `id` as its record id.
replay::WinRecord solverRecord(leaderboard::LevelSet set, int index, const std::string& id);
/// The solver's win of the daily level of `day` (days since 1970-01-01 UTC), made from the shipped
/// calendar, as a daily record with `id` as its record id.
replay::WinRecord dailySolverRecord(int64_t day, const std::string& id);
/// The record's JSON as the game sends it.
std::string recordText(const replay::WinRecord& record);

}  // namespace lbtest
