#pragma once
// The field names of the leaderboard's JSON, as the game sends them and the service reads and
// answers them: the submission form {"n", "l", "s", "w", "records"}, a row of the board, which adds
// "rank", "id" and "won", and the reply to a submission's records. Changing one changes the
// protocol on both sides at once. The records themselves are described in
// docs/replay-records.md (common/replay/WinRecord.h reads and writes them).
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

/// The submission's winning attempts (array of records), and in the reply the answer for each
/// (array of {"id", "status", "reason"}).
inline constexpr const char* kRecords = "records";
/// A record's own id, in the record and in its answer (16 lower-case hex digits).
inline constexpr const char* kRecordId = "id";
/// A record's answer: "accepted" (played again and won: the rise it backs is on the board),
/// "pending" (waiting to be played again: send it again later) or "refused" (with "reason").
inline constexpr const char* kStatus = "status";
inline constexpr const char* kStatusAccepted = "accepted";
inline constexpr const char* kStatusPending = "pending";
inline constexpr const char* kStatusRefused = "refused";
/// Why a record was refused: a verdict code of game/verify/RecordVerifier.h ("lost",
/// "unknown_level", "update_game", "malformed", "too_long") or one of the service's own.
inline constexpr const char* kReason = "reason";
/// The reason that tells the game its level data is not the service's: the player should update.
inline constexpr const char* kReasonUpdateGame = "update_game";
/// In the reply: the progress the service has confirmed for the player ({"w", "s", "l"}).
inline constexpr const char* kConfirmed = "confirmed";

/// Records one submission carries at most, and their bytes together; the rest wait for the next.
inline constexpr int kMaxRecordsPerSubmission = 8;
inline constexpr unsigned kMaxRecordBytesPerSubmission = 1u << 20;

}  // namespace leaderboard::wire
