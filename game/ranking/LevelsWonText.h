#pragma once
// What the leaderboard is ranked by, as a row shows it: the levels won since a fresh install,
// across the sets ("83 won"). The board orders players by ("HARD" sets done, set, level), and
// the levels won grow with that order, so a column of them reads from most to fewest.
#include <cstdint>
#include <string>

namespace engine {
class Settings;
class StringTable;
}  // namespace engine

/// The row text for `levelsWon`, from the text table ("rank.levels_won" in the number's plural form).
std::string levelsWonText(const engine::StringTable& strings, int64_t levelsWon);
/// The levels the player has won, from the stored progress ("Level", "MODE", "HARD_SETS_DONE").
int64_t storedLevelsWon(engine::Settings& settings);
