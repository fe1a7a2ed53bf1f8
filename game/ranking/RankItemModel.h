#pragma once
// One leaderboard row.
#include <cstdint>
#include <string>

class RankItemModel {
public:
    /// Position on the leaderboard, shown as the row's "ID".
    int32_t rankIndex = 0;
    /// The row's player; compared with the player's own id to highlight the own row.
    std::string userId;
    std::string userName;
    /// The level index within the row's set, as the service sends it ("l").
    int32_t userLevel = 0;
    /// What the board is ranked by: the levels won across sets; shown in the row's "Level" text.
    int64_t levelsWon = 0;
};
