/*
 * Keeps each day's best win per player and ranks the entries afresh on each read. A submission
 * passes the day and range checks, then the verifier, and only then takes the lock to drop old
 * days and store the entry. The reads sort copies under the same lock, so the places they hand out
 * are never written back.
 */
#include "server/rank/DailyBoard.h"

#include <algorithm>

namespace server {

namespace {

// Places are numbered from 1 without ties, since `before` falls back on the arrival number.
std::vector<DailyEntry> ranked(const std::map<std::string, DailyEntry>& board,
                               bool (*before)(const DailyEntry&, const DailyEntry&)) {
    std::vector<DailyEntry> rows;
    rows.reserve(board.size());
    for (const auto& [id, e] : board) rows.push_back(e);
    std::sort(rows.begin(), rows.end(), before);
    for (size_t i = 0; i < rows.size(); ++i) rows[i].place = int32_t(i + 1);
    return rows;
}

}  // namespace

bool DailyBoard::before(const DailyEntry& a, const DailyEntry& b) {
    if (a.presses != b.presses) return a.presses < b.presses;
    if (a.milliseconds != b.milliseconds) return a.milliseconds < b.milliseconds;
    return a.arrival < b.arrival;
}

// With keepDays_ 2 and today 100 the bound is day 99: days up to 98 go, 99 and 100 stay.
void DailyBoard::letGoBefore(int64_t today) { days_.erase(days_.begin(), days_.lower_bound(today - keepDays_ + 1)); }

std::optional<DailyEntry> DailyBoard::submit(int64_t today, int64_t day, const std::string& playerId, const std::string& name,
                                             int32_t presses, int64_t milliseconds, const std::string& record,
                                             std::string& why) {
    if (day != today) {
        why = "a daily win counts on its own day only";
        return std::nullopt;
    }
    if (presses < 1 || milliseconds < 1) {
        why = "a daily win takes at least one press and some time";
        return std::nullopt;
    }
    // Played again outside the lock: a replay takes a while and the board stays readable meanwhile.
    const DailyVerdict verdict = verify_ ? verify_(day, record) : DailyVerdict{false, "no verifier"};
    if (!verdict.won) {
        why = verdict.reason.empty() ? "the record does not win the day's level" : verdict.reason;
        return std::nullopt;
    }
    {
        std::lock_guard lock(mutex_);
        letGoBefore(today);
        // Each verified win uses up an arrival number, even one that does not improve the player's
        // entry.
        DailyEntry e{playerId, name, presses, milliseconds, ++arrivals_, 0};
        auto& board = days_[day];
        auto it = board.find(playerId);
        // A repeat with equal presses and time has the later arrival, so the earlier entry stands
        // and only its name is renewed.
        if (it == board.end() || before(e, it->second)) {
            board[playerId] = e;
        } else {
            it->second.name = name;
        }
    }
    // entryOf locks mutex_ itself, so the block above must have released it.
    return entryOf(day, playerId);
}

std::vector<DailyEntry> DailyBoard::top(int64_t day, int limit) const {
    std::lock_guard lock(mutex_);
    auto it = days_.find(day);
    if (it == days_.end() || limit <= 0) return {};
    std::vector<DailyEntry> rows = ranked(it->second, &DailyBoard::before);
    if (rows.size() > size_t(limit)) rows.resize(size_t(limit));
    return rows;
}

std::optional<DailyEntry> DailyBoard::entryOf(int64_t day, const std::string& playerId) const {
    std::lock_guard lock(mutex_);
    auto it = days_.find(day);
    if (it == days_.end() || !it->second.count(playerId)) return std::nullopt;
    for (const DailyEntry& e : ranked(it->second, &DailyBoard::before))
        if (e.playerId == playerId) return e;
    return std::nullopt;
}

}  // namespace server
