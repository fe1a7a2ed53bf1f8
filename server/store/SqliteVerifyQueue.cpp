// The waiting records over SQLite: a table in the store's own file, reached through a connection
// of its own (every commit synced, as the players' are). One process owns the file, so a mutex
// around the connection is all the claiming needs; the lease still matters, since a verifier
// that fails mid-record leaves its claim to run out and be taken again.
#include <sqlite3.h>

#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>

#include "server/store/SqliteStatement.h"
#include "server/store/VerifyQueue.h"

namespace server {
namespace {

// Rows of waiting_records stay after their verdict, so the unique index on (player, record_id)
// also recognises a record sent again long after it was played. AUTOINCREMENT never reuses an id,
// which lets the id serve as the order of arrival. The two partial indexes cover pending rows
// only, so claiming does not slow down as finished rows pile up.
const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS waiting_records(
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  player TEXT NOT NULL,
  record_id TEXT NOT NULL,
  body TEXT NOT NULL,
  status TEXT NOT NULL DEFAULT 'pending',
  code TEXT NOT NULL DEFAULT '',
  reason TEXT NOT NULL DEFAULT '',
  added_ms INTEGER NOT NULL,
  claimable_ms INTEGER NOT NULL DEFAULT 0,
  owner TEXT NOT NULL DEFAULT '',
  claims INTEGER NOT NULL DEFAULT 0,
  verdicts INTEGER NOT NULL DEFAULT 0);
CREATE INDEX IF NOT EXISTS waiting_by_claim ON waiting_records(claimable_ms, id) WHERE status = 'pending';
CREATE UNIQUE INDEX IF NOT EXISTS records_by_player ON waiting_records(player, record_id);
CREATE INDEX IF NOT EXISTS records_in_order ON waiting_records(player, id) WHERE status = 'pending';
CREATE TABLE IF NOT EXISTS daily_board(
  day INTEGER NOT NULL,
  player TEXT NOT NULL,
  presses INTEGER NOT NULL,
  ms INTEGER NOT NULL,
  arrival INTEGER NOT NULL,
  PRIMARY KEY(day, player));
CREATE INDEX IF NOT EXISTS daily_in_order ON daily_board(day, presses, ms, arrival);
)sql";

using Statement = SqliteStatement;

// One connection and one set of prepared statements serve every thread. Each public method
// therefore holds mutex_ from its first bind until it has read its last column or change count,
// and resets a statement it has stepped through before the next use.
class SqliteVerifyQueue : public VerifyQueue {
public:
    explicit SqliteVerifyQueue(const std::string& file) {
        // NOMUTEX turns off SQLite's own locking of the connection, so mutex_ is the only thing
        // that keeps two threads from using it at once.
        if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                            nullptr) != SQLITE_OK) {
            // A failed open can still hand back a handle, which holds the message and must be
            // closed; it is null only when SQLite had no memory for it. The message is copied
            // before the close that ends it.
            const std::string msg = db_ ? sqlite3_errmsg(db_) : "out of memory";
            sqlite3_close(db_);
            throw std::runtime_error("cannot open " + file + ": " + msg);
        }
        // Other connections write to the same file, so a lock held elsewhere is waited for, up to
        // 10 seconds, before a statement fails as busy.
        sqlite3_busy_timeout(db_, 10000);
        exec("PRAGMA journal_mode=WAL");
        // In WAL mode the FULL setting syncs the log at each commit. With NORMAL a power loss
        // could take back records whose sender was already told they are stored.
        exec("PRAGMA synchronous=FULL");
        // The tables must exist before the statements below, because SQLite resolves table and
        // column names when it prepares them.
        exec(kSchema);
        insert_.emplace(db_, "INSERT INTO waiting_records(player, record_id, body, added_ms) VALUES(?1, ?2, ?3, ?4)"
                                   " ON CONFLICT(player, record_id) DO NOTHING");
        // A claim at nowMs 1000 with a lease of 500 sets claimable_ms to 1500: a claim at 1499
        // passes the record over, one at 1500 may take it again. NOT EXISTS looks at older pending
        // records whether claimed or not, so a player has at most one record out at a time. New
        // records have claimable_ms 0 and so go ahead of released or expired ones. ORDER BY
        // decides which rows LIMIT keeps, not the order in which RETURNING lists them.
        claim_.emplace(db_,
                       "UPDATE waiting_records SET owner = ?1, claimable_ms = ?2 + ?3, claims = claims + 1 WHERE id IN"
                       " (SELECT r.id FROM waiting_records r WHERE r.status = 'pending' AND r.claimable_ms <= ?2 AND NOT EXISTS"
                       " (SELECT 1 FROM waiting_records o WHERE o.player = r.player AND o.status = 'pending' AND o.id < r.id)"
                       " ORDER BY r.claimable_ms, r.id LIMIT ?4) RETURNING id, player, body, added_ms");
        // The lease time is not tested: an owner whose lease ran out can still finish, until
        // another claim has replaced the owner. The body is emptied, as a finished record is not
        // claimed again, while the row stays to answer a repeated submission.
        finish_.emplace(db_,
                        "UPDATE waiting_records SET status = ?3, code = ?4, reason = ?5, body = '', owner = '',"
                        " verdicts = verdicts + 1 WHERE id = ?1 AND owner = ?2 AND status = 'pending'");
        // The record stays pending, so until it is finished it also holds back the newer records
        // of its player.
        release_.emplace(db_,
                         "UPDATE waiting_records SET owner = '', claimable_ms = ?3"
                         " WHERE id = ?1 AND owner = ?2 AND status = 'pending'");
        one_.emplace(db_, "SELECT record_id, status, code, reason FROM waiting_records WHERE player = ?1 AND record_id = ?2");
        recent_.emplace(db_,
                        "SELECT record_id, status, code, reason FROM waiting_records WHERE player = ?1 ORDER BY id DESC LIMIT 100");
        waiting_.emplace(db_, "SELECT count(*) FROM waiting_records WHERE status = 'pending'");
        playerOf_.emplace(db_, "SELECT player FROM waiting_records WHERE id = ?1 AND owner = ?2 AND status = 'pending'");
        // The pairs compare by presses first, then time: (12, 30000) gives way to (12, 29000) or
        // (11, 90000). An equal result changes nothing, so the earlier arrival keeps its place.
        enterDaily_.emplace(db_,
                            "INSERT INTO daily_board(day, player, presses, ms, arrival) VALUES(?1, ?2, ?3, ?4, ?5)"
                            " ON CONFLICT(day, player) DO UPDATE SET presses = excluded.presses, ms = excluded.ms,"
                            " arrival = excluded.arrival WHERE (excluded.presses, excluded.ms) < (daily_board.presses, daily_board.ms)");
        dailyTop_.emplace(db_,
                          "SELECT player, presses, ms, arrival FROM daily_board WHERE day = ?1"
                          " ORDER BY presses, ms, arrival LIMIT ?2");
        // The place is one more than the number of entries that sort before this one. Arrival is a
        // record's unique id, so no two entries tie and the result agrees with the numbering in
        // dailyTop.
        dailyEntry_.emplace(db_,
                            "SELECT d.player, d.presses, d.ms, d.arrival, (SELECT count(*) FROM daily_board o WHERE o.day = d.day"
                            " AND (o.presses, o.ms, o.arrival) < (d.presses, d.ms, d.arrival)) + 1"
                            " FROM daily_board d WHERE d.day = ?1 AND d.player = ?2");
        // IMMEDIATE takes the write lock at the start, where the busy timeout applies. finishDaily
        // reads before it writes, and a plain BEGIN could fail there when its read lock has to
        // become a write lock.
        begin_.emplace(db_, "BEGIN IMMEDIATE");
        commit_.emplace(db_, "COMMIT");
    }
    ~SqliteVerifyQueue() override {
        // The statements have to go before the close: sqlite3_close refuses while one is left, and
        // the members would otherwise be destroyed only after this body.
        insert_.reset(), claim_.reset(), finish_.reset(), release_.reset(), one_.reset(), recent_.reset();
        playerOf_.reset(), enterDaily_.reset(), dailyTop_.reset(), dailyEntry_.reset();
        waiting_.reset(), begin_.reset(), commit_.reset();
        sqlite3_close(db_);
    }

    std::vector<RecordStatus> add(const std::string& player, const std::vector<NewRecord>& records,
                                  int64_t nowMs) override {
        std::lock_guard lock(mutex_);
        std::vector<RecordStatus> out;
        begin_->run();
        try {
            for (const NewRecord& r : records) {
                // A repeated id inserts nothing, and the read that follows finds the older row
                // with its present status. Either way each input gets its answer in order, even
                // when one call holds the same id twice.
                insert_->bind(1, player).bind(2, r.id).bind(3, r.body).bind(4, nowMs).run();
                Statement& s = one_->bind(1, player).bind(2, r.id);
                if (s.step()) out.push_back(RecordStatus{s.text(0), s.text(1), s.text(2), s.text(3)});
                s.reset();
            }
            commit_->run();
        } catch (...) {
            // The result of the rollback is ignored so that the first error reaches the caller.
            // Without it the connection would stay inside the transaction and the next BEGIN would
            // fail.
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
            throw;
        }
        return out;
    }

    std::vector<ClaimedRecord> claim(const std::string& owner, int max, int64_t nowMs, int64_t leaseMs) override {
        std::lock_guard lock(mutex_);
        std::vector<ClaimedRecord> out;
        Statement& s = *claim_;
        // There is no BEGIN here: the single UPDATE is a transaction of its own, which ends once
        // its rows have been stepped through.
        s.bind(1, owner).bind(2, nowMs).bind(3, leaseMs).bind(4, int64_t(max));
        while (s.step()) out.push_back(ClaimedRecord{s.i64(0), s.text(1), s.text(2), s.i64(3)});
        s.reset();
        return out;
    }

    bool finish(int64_t key, const std::string& owner, const std::string& status, const std::string& code,
                const std::string& message) override {
        std::lock_guard lock(mutex_);
        finish_->bind(1, key).bind(2, owner).bind(3, status).bind(4, code).bind(5, message).run();
        // The id is the primary key, so the count is 1 or 0, and 0 means that the owner no longer
        // holds the record or it is already finished. It belongs to the connection's latest write,
        // so it must be read before the mutex is let go.
        return sqlite3_changes(db_) == 1;
    }

    bool finishDaily(int64_t key, const std::string& owner, int64_t day, int32_t presses,
                     int64_t milliseconds) override {
        std::lock_guard lock(mutex_);
        begin_->run();
        try {
            Statement& who = playerOf_->bind(1, key).bind(2, owner);
            const bool held = who.step();
            const std::string player = held ? who.text(0) : std::string();
            who.reset();
            if (held) {
                // The queue key goes in as the arrival, so ties on the board follow the order of
                // submission and not the order in which verifiers finish.
                enterDaily_->bind(1, day).bind(2, player).bind(3, int64_t(presses)).bind(4, milliseconds).bind(5, key).run();
                // The change count needs no look: playerOf_ tested the same conditions inside this
                // transaction, and the write lock keeps other connections from changing the row in
                // between.
                finish_->bind(1, key).bind(2, owner).bind(3, std::string("accepted")).bind(4, std::string()).bind(5, std::string()).run();
            }
            commit_->run();
            return held;
        } catch (...) {
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
            throw;
        }
    }

    std::vector<DailyRow> dailyTop(int64_t day, int limit) override {
        std::lock_guard lock(mutex_);
        std::vector<DailyRow> out;
        Statement& s = dailyTop_->bind(1, day).bind(2, int64_t(limit));
        // The place comes from the rows gathered so far: the first row sees size 0 and gets place
        // 1.
        while (s.step())
            out.push_back(DailyRow{s.text(0), int32_t(s.i64(1)), s.i64(2), s.i64(3), int64_t(out.size()) + 1});
        s.reset();
        return out;
    }

    std::optional<DailyRow> dailyEntry(int64_t day, const std::string& player) override {
        std::lock_guard lock(mutex_);
        Statement& s = dailyEntry_->bind(1, day).bind(2, player);
        std::optional<DailyRow> out;
        if (s.step()) out = DailyRow{s.text(0), int32_t(s.i64(1)), s.i64(2), s.i64(3), s.i64(4)};
        s.reset();
        return out;
    }

    bool release(int64_t key, const std::string& owner, int64_t atMs) override {
        std::lock_guard lock(mutex_);
        release_->bind(1, key).bind(2, owner).bind(3, atMs).run();
        return sqlite3_changes(db_) == 1;
    }

    std::vector<RecordStatus> statuses(const std::string& player) override {
        std::lock_guard lock(mutex_);
        std::vector<RecordStatus> out;
        Statement& s = recent_->bind(1, player);
        while (s.step()) out.push_back(RecordStatus{s.text(0), s.text(1), s.text(2), s.text(3)});
        s.reset();
        return out;
    }

    int64_t waiting() override {
        std::lock_guard lock(mutex_);
        // A count without GROUP BY yields exactly one row, even for an empty table, so the result
        // of the step is not tested.
        waiting_->step();
        const int64_t n = waiting_->i64(0);
        waiting_->reset();
        return n;
    }

private:
    void exec(const char* sql) {
        char* err = nullptr;
        if (sqlite3_exec(db_, sql, nullptr, nullptr, &err) != SQLITE_OK) {
            const std::string msg = err ? err : "unknown error";
            sqlite3_free(err);
            throw std::runtime_error(msg);
        }
    }

    sqlite3* db_ = nullptr;
    std::mutex mutex_;
    // These are optional because they can be prepared only after the constructor has made the
    // tables, and must be dropped before the connection closes.
    std::optional<Statement> insert_, claim_, finish_, release_, one_, recent_, waiting_, begin_, commit_;
    std::optional<Statement> playerOf_, enterDaily_, dailyTop_, dailyEntry_;
};

}  // namespace

std::unique_ptr<VerifyQueue> openSqliteVerifyQueue(const std::string& file) {
    return std::make_unique<SqliteVerifyQueue>(file);
}

}  // namespace server
