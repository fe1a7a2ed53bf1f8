#pragma once
// What the service asks of a record: play it again and say whether it won, and which level.
// The verifiers call this on their own threads; the game's simulation behind it is the only
// part of the service that links the engine (GameRecordCheck.cpp).
#include <cstdint>
#include <functional>
#include <string>

#include "server/rank/Board.h"

namespace server {

struct RecordCheck {
    bool won = false;
    /// The verdict's stable code ("won", "lost", "update_game", ...), the refusal's reason.
    std::string code;
    /// One line saying why, for the player's status and the log.
    std::string message;
    /// The level the record played (meaningful when it won).
    VerifiedWin level;
    int steps = 0;
    /// A daily win: its day (days since 1970-01-01 UTC; -1 for a set's win), and what ranks it on
    /// the day's board, counted from the record itself: the presses (the drag's and every tap's)
    /// and the game time from the level's load to the win.
    int64_t daily = -1;
    int32_t presses = 0;
    int64_t milliseconds = 0;
};

/// Plays one record's JSON again. Safe to call on several threads at once.
using RecordChecker = std::function<RecordCheck(const std::string& recordJson)>;

/// The game's own simulation, headless, on the shipped level data (or `dataDir` when given).
RecordChecker gameRecordChecker(const std::string& dataDir = "");

}  // namespace server
