#pragma once
// Plays a winning attempt again on the shipped level data, headless (no window, GPU or sound),
// through the game's own simulation, and says whether it wins. The leaderboard service links this
// (target getaway_verify) and calls it off its request threads. Each call builds its own runtime;
// the game keeps its one game manager in a class-wide handle, so replays in one process take
// turns (a lock inside): more than one at a time takes more than one process.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "common/replay/WinRecord.h"

namespace replay {

enum class VerifyVerdict { Won, Lost, UnknownLevel, OtherLevelData, Malformed, TooLong };

struct VerifyResult {
    VerifyVerdict verdict = VerifyVerdict::Malformed;
    /// One line saying why, for the reply and the log ("the runners were caught at frame 412").
    std::string reason;
    /// The simulation's state hash after the last step played (0 when nothing was played).
    std::uint64_t stateHash = 0;
    /// Frames played.
    int steps = 0;
};

/// Plays `record` again on the shipped level data (the build's own data folder, or the one set
/// with setVerifierDataDir) and reports Won only when the level is won by its last frame.
VerifyResult verifyRecord(const WinRecord& record);

/// The same for a record still in its JSON text: Malformed or TooLong when it cannot be read.
VerifyResult verifyRecordText(std::string_view text);

/// verifyRecord, told the state hash after every step (1, 2, ...): what a test of the simulation's
/// reproducibility compares between builds.
using StepObserver = std::function<void(int step, std::uint64_t stateHash)>;
VerifyResult verifyRecord(const WinRecord& record, const StepObserver& observe);

/// Plays a daily win's `record` again on `levelBytes`, the level the service made for `day` (days
/// since 1970-01-01 UTC) with the game's generator and calendar, in the game's "Daily" scene.
/// UnknownLevel when the record is not a daily win of that day, OtherLevelData when it was made on
/// other bytes; Won only when the day's level is won by its last frame.
VerifyResult verifyDailyRecord(const WinRecord& record, int64_t day, std::string_view levelBytes);

/// The stable wire code of a verdict: "won", "lost", "unknown_level", "update_game", "malformed",
/// "too_long".
std::string_view verdictCode(VerifyVerdict verdict);

/// The data folder records are verified against; empty (the default) for the build's own. Call
/// before the first verifyRecord.
void setVerifierDataDir(std::string dir);
/// The data folder records are verified against (the one set, or the build's own).
std::string verifierDataDir();

}  // namespace replay
