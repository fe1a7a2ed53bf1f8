#pragma once
// The field names of the leaderboard's JSON, as the game sends them and the service reads and
// answers them: the submission form {"n", "l", "s", "w"} and a row of the board, which adds
// "rank", "id" and "won". Changing one changes the protocol on both sides at once.
namespace leaderboard::wire {

/// The player's display name (string).
inline constexpr const char* kName = "n";
/// The level index within the set being played (whole number, 0 to 20).
inline constexpr const char* kLevel = "l";
/// The set being played ("EASY" or "HARD").
inline constexpr const char* kSet = "s";
/// The number of "HARD" sets completed (whole number).
inline constexpr const char* kHardSetsDone = "w";
/// A row's position on the board and its player's id.
inline constexpr const char* kRank = "rank";
inline constexpr const char* kId = "id";
/// A row's levels won across sets: the quantity the board is ranked by (whole number).
inline constexpr const char* kLevelsWon = "won";

}  // namespace leaderboard::wire
