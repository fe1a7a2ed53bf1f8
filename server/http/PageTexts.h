#pragma once
// The texts of the board's HTML page, in the one language the page speaks. "{n}" stands for a
// number.
namespace server::page_texts {

inline constexpr const char* kTitle = "Getaway leaderboard";
inline constexpr const char* kPlayersOne = "{n} player";
inline constexpr const char* kPlayersMany = "{n} players";
inline constexpr const char* kColumnRank = "#";
inline constexpr const char* kColumnName = "Name";
/// The column of what the board is ranked by: levels won since a fresh install, across sets.
inline constexpr const char* kColumnWon = "Levels won";

}  // namespace server::page_texts
