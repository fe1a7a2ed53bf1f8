#pragma once
// The records waiting to be played again, kept in the store's own database beside the players:
// a submission's records are committed here before its reply goes out, and the verifiers of
// every instance over the same database take them from here. A verifier claims a record with
// a lease; a record whose verifier died (its lease ran out) is claimed again by another, and a
// result is only recorded by the verifier that still holds the lease, so each record ends with
// exactly one verdict.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace server {

/// A record as a submission hands it in: the id the game gave it and its JSON text.
struct NewRecord {
    std::string id;
    std::string body;
};

/// One record as a verifier takes it.
struct ClaimedRecord {
    int64_t key = 0;  // the queue's own key for the record
    std::string player;
    std::string body;  // the record's JSON, as the game sent it
    int64_t addedMs = 0;  // when the submission brought it in (wall clock)
};

/// One player's entry on a day's daily board: the fewest presses, then the shortest time, of the
/// player's verified wins of that day; `arrival` (the record's queue key) breaks ties, first
/// first. `place` is 1-based, as read.
struct DailyRow {
    std::string player;
    int32_t presses = 0;
    int64_t milliseconds = 0;
    int64_t arrival = 0;
    int64_t place = 0;
};

/// Where a record stands. `status` is "pending" (waiting or being played), "accepted" or
/// "refused"; `code` (a stable code) and `message` (a sentence) say why it was refused.
struct RecordStatus {
    std::string id;
    std::string status;
    std::string code;
    std::string message;
};

class VerifyQueue {
public:
    virtual ~VerifyQueue() = default;
    /// Stores `records` as waiting records of `player`, durably, in one transaction, and gives
    /// each one's status in order: "pending" for a new one, and for a record the player sent
    /// before (the same id), what became of it then. Throws when they could not be stored
    /// (then none is).
    virtual std::vector<RecordStatus> add(const std::string& player, const std::vector<NewRecord>& records,
                                          int64_t nowMs) = 0;
    /// Claims up to `max` waiting records (oldest first) that no live lease holds, for `owner`,
    /// until `nowMs + leaseMs`. Records other claimers hold are skipped, not waited for; so is a
    /// record while an older one of the same player still waits, so that a player's records
    /// are played in the order they were won.
    virtual std::vector<ClaimedRecord> claim(const std::string& owner, int max, int64_t nowMs, int64_t leaseMs) = 0;
    /// Ends `id` with its verdict ("accepted" or "refused"), when `owner` still holds it; false
    /// (and no change) when the lease went to another.
    virtual bool finish(int64_t key, const std::string& owner, const std::string& status, const std::string& code,
                        const std::string& message) = 0;
    /// Ends `key` as accepted and enters its player's daily win of `day` on that day's board, in
    /// one transaction, when `owner` still holds it; the player keeps their better entry (fewer
    /// presses, then less time). False (and no change) when the lease went to another.
    virtual bool finishDaily(int64_t key, const std::string& owner, int64_t day, int32_t presses,
                             int64_t milliseconds) = 0;
    /// Up to `limit` entries of `day`'s board in board order (fewest presses, shortest time, first).
    virtual std::vector<DailyRow> dailyTop(int64_t day, int limit) = 0;
    /// `player`'s entry of `day`, with its place.
    virtual std::optional<DailyRow> dailyEntry(int64_t day, const std::string& player) = 0;
    /// Gives `key` back to wait until `atMs` (a win the rate rule holds back), when `owner` holds it.
    virtual bool release(int64_t key, const std::string& owner, int64_t atMs) = 0;
    /// The statuses of `player`'s latest records, newest first, up to 100.
    virtual std::vector<RecordStatus> statuses(const std::string& player) = 0;
    /// Records still waiting or being played, over every instance.
    virtual int64_t waiting() = 0;
};

/// The waiting records in the embedded store's file (its own connection; one process).
std::unique_ptr<VerifyQueue> openSqliteVerifyQueue(const std::string& file);
/// The waiting records in a PostgreSQL database that several instances share.
std::unique_ptr<VerifyQueue> openPostgresVerifyQueue(const std::string& url);

}  // namespace server
