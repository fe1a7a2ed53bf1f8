// The waiting records over PostgreSQL, shared by every instance on the database. A claim takes
// the oldest claimable rows with FOR UPDATE SKIP LOCKED, so two instances claiming at once take
// different records instead of waiting on each other, and stamps them with a lease; a record
// whose claimer died is claimable again once its lease runs out.
#include <pqxx/pqxx>

#include <mutex>
#include <optional>
#include <string>

#include "server/store/VerifyQueue.h"

namespace server {
namespace {

// The advisory lock lasts until the commit, so instances starting together create the tables in
// turn. The unique index on (player, record_id) is what the conflict clause of "add" relies on,
// and the daily board's primary key holds each player to one entry a day.
const char* kSchema = R"sql(
SELECT pg_advisory_xact_lock(728362);
CREATE TABLE IF NOT EXISTS waiting_records(
  id BIGSERIAL PRIMARY KEY,
  player TEXT NOT NULL,
  record_id TEXT NOT NULL,
  body TEXT NOT NULL,
  status TEXT NOT NULL DEFAULT 'pending',
  code TEXT NOT NULL DEFAULT '',
  reason TEXT NOT NULL DEFAULT '',
  added_ms BIGINT NOT NULL,
  claimable_ms BIGINT NOT NULL DEFAULT 0,
  owner TEXT NOT NULL DEFAULT '',
  claims INT NOT NULL DEFAULT 0,
  verdicts INT NOT NULL DEFAULT 0);
CREATE INDEX IF NOT EXISTS waiting_by_claim ON waiting_records(claimable_ms, id) WHERE status = 'pending';
CREATE UNIQUE INDEX IF NOT EXISTS records_by_player ON waiting_records(player, record_id);
CREATE INDEX IF NOT EXISTS records_in_order ON waiting_records(player, id) WHERE status = 'pending';
CREATE TABLE IF NOT EXISTS daily_board(
  day BIGINT NOT NULL,
  player TEXT NOT NULL,
  presses INT NOT NULL,
  ms BIGINT NOT NULL,
  arrival BIGINT NOT NULL,
  PRIMARY KEY(day, player));
CREATE INDEX IF NOT EXISTS daily_in_order ON daily_board(day, presses, ms, arrival);
)sql";

// The calls share one connection, which can run one transaction at a time, so each holds the mutex
// from start to end. A record stays pending through claims and releases until a verdict, and a
// verdict or release takes effect only for the owner stamped by the latest claim.
class PostgresVerifyQueue : public VerifyQueue {
public:
    explicit PostgresVerifyQueue(const std::string& url) : c_(url) {
        {
            pqxx::work w(c_);
            w.exec(kSchema);
            w.commit();
        }
        c_.prepare("add",
                   "INSERT INTO waiting_records(player, record_id, body, added_ms) VALUES($1, $2, $3, $4)"
                   " ON CONFLICT(player, record_id) DO NOTHING");
        // claimable_ms doubles as the end of the lease: a claim at 1000 for 500 ms sets 1500, and
        // the row is passed over until then. Only a player's oldest pending record qualifies,
        // leased or not, so a claim takes at most one record per player and later ones wait for
        // its verdict.
        c_.prepare("claim",
                   "UPDATE waiting_records SET owner = $1, claimable_ms = $2 + $3, claims = claims + 1 WHERE id IN"
                   " (SELECT r.id FROM waiting_records r WHERE r.status = 'pending' AND r.claimable_ms <= $2 AND NOT EXISTS"
                       " (SELECT 1 FROM waiting_records o WHERE o.player = r.player AND o.status = 'pending' AND o.id < r.id)"
                   " ORDER BY r.claimable_ms, r.id LIMIT $4 FOR UPDATE SKIP LOCKED) RETURNING id, player, body, added_ms");
        // The row outlives its verdict with the body emptied, so the same record sent again is
        // still recognised as a duplicate.
        c_.prepare("finish",
                   "UPDATE waiting_records SET status = $3, code = $4, reason = $5, body = '', owner = '',"
                   " verdicts = verdicts + 1 WHERE id = $1 AND owner = $2 AND status = 'pending'");
        c_.prepare("release",
                   "UPDATE waiting_records SET owner = '', claimable_ms = $3"
                   " WHERE id = $1 AND owner = $2 AND status = 'pending'");
        c_.prepare("one", "SELECT record_id, status, code, reason FROM waiting_records WHERE player = $1 AND record_id = $2");
        c_.prepare("recent",
                   "SELECT record_id, status, code, reason FROM waiting_records WHERE player = $1 ORDER BY id DESC LIMIT 100");
        // Returns the player from the record itself, so the board entry cannot go to someone else.
        c_.prepare("accept_daily",
                   "UPDATE waiting_records SET status = 'accepted', code = '', reason = '', body = '', owner = '',"
                   " verdicts = verdicts + 1 WHERE id = $1 AND owner = $2 AND status = 'pending' RETURNING player");
        // Keeps the better result, presses first and then time. Against a stored (12, 9000), (12,
        // 8500) replaces it and (13, 100) does not; an equal result changes nothing, so the
        // earlier arrival stands.
        c_.prepare("enter_daily",
                   "INSERT INTO daily_board(day, player, presses, ms, arrival) VALUES($1, $2, $3, $4, $5)"
                   " ON CONFLICT(day, player) DO UPDATE SET presses = excluded.presses, ms = excluded.ms,"
                   " arrival = excluded.arrival WHERE (excluded.presses, excluded.ms) < (daily_board.presses, daily_board.ms)");
        c_.prepare("daily_top",
                   "SELECT player, presses, ms, arrival FROM daily_board WHERE day = $1 ORDER BY presses, ms, arrival LIMIT $2");
        // The rank is one more than the entries ahead in the same order as "daily_top", so both
        // give a player the same place.
        c_.prepare("daily_entry",
                   "SELECT d.player, d.presses, d.ms, d.arrival, (SELECT count(*) FROM daily_board o WHERE o.day = d.day"
                   " AND (o.presses, o.ms, o.arrival) < (d.presses, d.ms, d.arrival)) + 1"
                   " FROM daily_board d WHERE d.day = $1 AND d.player = $2");
        c_.prepare("waiting", "SELECT count(*) FROM waiting_records WHERE status = 'pending'");
    }

    // Each record is read back after its insert, so a duplicate reports the status already stored
    // and its new body is ignored. The records go in together or not at all.
    std::vector<RecordStatus> add(const std::string& player, const std::vector<NewRecord>& records,
                                  int64_t nowMs) override {
        std::lock_guard lock(mutex_);
        std::vector<RecordStatus> out;
        pqxx::work w(c_);
        for (const NewRecord& r : records) {
            w.exec_prepared("add", player, r.id, r.body, nowMs);
            for (const auto& row : w.exec_prepared("one", player, r.id)) out.push_back(status(row));
        }
        w.commit();
        return out;
    }

    // The commit comes before the return, so the lease is in place for other instances before the
    // caller starts work.
    std::vector<ClaimedRecord> claim(const std::string& owner, int max, int64_t nowMs, int64_t leaseMs) override {
        std::lock_guard lock(mutex_);
        std::vector<ClaimedRecord> out;
        pqxx::work w(c_);
        for (const auto& r : w.exec_prepared("claim", owner, nowMs, leaseMs, max))
            out.push_back(ClaimedRecord{r[0].as<int64_t>(), r[1].as<std::string>(), r[2].as<std::string>(),
                                        r[3].as<int64_t>()});
        w.commit();
        return out;
    }

    // False means the claim passed to another owner, was released, or already has a verdict. The
    // lease time is not checked, so a late verdict still counts if nobody has claimed the record
    // since.
    bool finish(int64_t key, const std::string& owner, const std::string& status, const std::string& code,
                const std::string& message) override {
        std::lock_guard lock(mutex_);
        pqxx::work w(c_);
        const auto r = w.exec_prepared("finish", key, owner, status, code, message);
        w.commit();
        return r.affected_rows() == 1;
    }

    // The verdict and the board entry commit together, so an accepted record is never left without
    // its result having been weighed. True means the verdict was stored, even when an earlier,
    // better entry stays on the board.
    bool finishDaily(int64_t key, const std::string& owner, int64_t day, int32_t presses,
                     int64_t milliseconds) override {
        std::lock_guard lock(mutex_);
        pqxx::work w(c_);
        const auto held = w.exec_prepared("accept_daily", key, owner);
        // Leaving without a commit rolls the transaction back; nothing was changed.
        if (held.empty()) return false;
        // The record's key serves as the arrival, so ties on presses and time go to the lower key.
        w.exec_prepared("enter_daily", day, held[0][0].as<std::string>(), presses, milliseconds, key);
        w.commit();
        return true;
    }

    std::vector<DailyRow> dailyTop(int64_t day, int limit) override {
        std::lock_guard lock(mutex_);
        std::vector<DailyRow> out;
        pqxx::nontransaction t(c_);
        // The rank is the position in the result, counted from 1, as rows come best first from the
        // top of the day.
        for (const auto& r : t.exec_prepared("daily_top", day, limit))
            out.push_back(DailyRow{r[0].as<std::string>(), r[1].as<int32_t>(), r[2].as<int64_t>(), r[3].as<int64_t>(),
                                   int64_t(out.size()) + 1});
        return out;
    }

    std::optional<DailyRow> dailyEntry(int64_t day, const std::string& player) override {
        std::lock_guard lock(mutex_);
        pqxx::nontransaction t(c_);
        const auto rows = t.exec_prepared("daily_entry", day, player);
        if (rows.empty()) return std::nullopt;
        const auto& r = rows[0];
        return DailyRow{r[0].as<std::string>(), r[1].as<int32_t>(), r[2].as<int64_t>(), r[3].as<int64_t>(),
                        r[4].as<int64_t>()};
    }

    // A later `atMs` delays the next claim, and as the record stays pending it also holds back the
    // player's newer ones.
    bool release(int64_t key, const std::string& owner, int64_t atMs) override {
        std::lock_guard lock(mutex_);
        pqxx::work w(c_);
        const auto r = w.exec_prepared("release", key, owner, atMs);
        w.commit();
        return r.affected_rows() == 1;
    }

    // Newest first, at most 100, with finished records included.
    std::vector<RecordStatus> statuses(const std::string& player) override {
        std::lock_guard lock(mutex_);
        std::vector<RecordStatus> out;
        pqxx::nontransaction t(c_);
        for (const auto& row : t.exec_prepared("recent", player)) out.push_back(status(row));
        return out;
    }

    // Counts records under a lease too, since they are still pending.
    int64_t waiting() override {
        std::lock_guard lock(mutex_);
        pqxx::nontransaction t(c_);
        return t.exec_prepared1("waiting")[0].as<int64_t>();
    }

private:
    // Relies on the column order shared by "one" and "recent"; a change to either must be made
    // here as well.
    static RecordStatus status(const pqxx::row& r) {
        return RecordStatus{r[0].as<std::string>(), r[1].as<std::string>(), r[2].as<std::string>(),
                            r[3].as<std::string>()};
    }

    pqxx::connection c_;
    std::mutex mutex_;
};

}  // namespace

std::unique_ptr<VerifyQueue> openPostgresVerifyQueue(const std::string& url) {
    return std::make_unique<PostgresVerifyQueue>(url);
}

}  // namespace server
