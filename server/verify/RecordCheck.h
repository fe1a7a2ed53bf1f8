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
};

/// Plays one record's JSON again. Safe to call on several threads at once.
using RecordChecker = std::function<RecordCheck(const std::string& recordJson)>;

/// The game's own simulation, headless, on the shipped level data (or `dataDir` when given).
RecordChecker gameRecordChecker(const std::string& dataDir = "");

}  // namespace server
