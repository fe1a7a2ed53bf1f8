#pragma once
// The daily escape's board, free of HTTP and of the store: one board a day, ranked by fewest
// presses, then shortest time, ties by who was first. A daily win enters only once the verifier
// (the record played again on the day's level bytes, server/daily/DailyLevels.h) says it was won;
// a player keeps their best entry of the day. Today's board and the `keepDays` - 1 before it stay
// readable (yesterday's among them); older boards are let go as days pass.
//
// In memory: the store's tables for it and the HTTP routes come with the verification queue of
// the board's records (docs/daily.md).
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace server {

struct DailyEntry {
    std::string playerId;
    std::string name;
    int32_t presses = 0;       ///< taps that sent runners, and the drag's press
    int64_t milliseconds = 0;  ///< from the level's load to the win
    uint64_t arrival = 0;      ///< the order the service took the wins in (first is smallest)
    int32_t place = 0;         ///< 1-based, as read
};

/// What the verifier says of one record: won (it enters), or why not (one line).
struct DailyVerdict {
    bool won = false;
    std::string reason;
};
/// Plays `record` (its JSON text) again on the level of `day` (days since 1970-01-01 UTC).
using DailyVerifier = std::function<DailyVerdict(int64_t day, const std::string& record)>;

class DailyBoard {
public:
    DailyBoard(DailyVerifier verify, int keepDays = 2) : verify_(std::move(verify)), keepDays_(keepDays < 2 ? 2 : keepDays) {}

    /// Takes a daily win of `day` when `today` is that day (a record of another day is refused);
    /// returns the player's entry as ranked after it, or the verifier's reason (or why the day is
    /// refused) in `why`.
    std::optional<DailyEntry> submit(int64_t today, int64_t day, const std::string& playerId, const std::string& name,
                                     int32_t presses, int64_t milliseconds, const std::string& record, std::string& why);

    /// Up to `limit` entries of `day` in board order; empty for a day let go or never played.
    std::vector<DailyEntry> top(int64_t day, int limit) const;
    /// The player's entry of `day`, ranked.
    std::optional<DailyEntry> entryOf(int64_t day, const std::string& playerId) const;

private:
    static bool before(const DailyEntry& a, const DailyEntry& b);
    void letGoBefore(int64_t today);

    DailyVerifier verify_;
    int keepDays_;
    mutable std::mutex mutex_;
    uint64_t arrivals_ = 0;
    /// By day: each player's best entry.
    std::map<int64_t, std::map<std::string, DailyEntry>> days_;
};

}  // namespace server
