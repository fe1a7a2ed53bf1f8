// The embedded store over SQLite: one writer connection (WAL, synchronous=FULL, so a commit is
// on the disk before it is acknowledged) and one reader connection per serving thread, which
// WAL lets read while the writer commits. The writer never checkpoints on its own schedule:
// copying the log back into the database and syncing that file took longer than the commits it
// followed, so a thread of its own does it beside the writer. The writer only empties the log,
// once it passes its restart size, when most of it has been copied already.
#include <pthread.h>
#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <limits>
#include <map>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "server/rank/Credentials.h"
#include "server/store/RankSql.h"
#include "server/store/SqliteStatement.h"
#include "server/store/Store.h"

namespace server {
namespace {

const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS players(
  id TEXT PRIMARY KEY,
  token_hash TEXT NOT NULL,
  name TEXT NOT NULL DEFAULT '',
  ord INTEGER,
  seq INTEGER,
  created_ms INTEGER NOT NULL,
  raised_ms INTEGER NOT NULL);
CREATE INDEX IF NOT EXISTS players_by_order ON players(ord, seq) WHERE ord IS NOT NULL;
CREATE TABLE IF NOT EXISTS score_counts(ord INTEGER PRIMARY KEY, n INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS score_blocks(block INTEGER PRIMARY KEY, n INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS meta(k TEXT PRIMARY KEY, v INTEGER NOT NULL);
INSERT OR IGNORE INTO meta(k, v) VALUES('seq', 0);
)sql";

// The board's order is (score descending, seq ascending); the tables keep ord = -score so that
// one ascending index and row-value comparisons walk it in both directions.
const std::string kRowColumns = "p.id, p.name, -p.ord, p.seq, " + rankSql("p.ord");
// A run of rows in board order: ranked once, at its first row, then by the counts per score.
const std::string kRunColumns = "p.id, p.name, -p.ord, p.seq";

class Db {
public:
    explicit Db(const std::string& file) {
        if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                            nullptr) != SQLITE_OK) {
            std::string msg = db_ ? sqlite3_errmsg(db_) : "out of memory";
            sqlite3_close(db_);
            throw std::runtime_error("cannot open " + file + ": " + msg);
        }
        sqlite3_busy_timeout(db_, 10000);
    }
    ~Db() { sqlite3_close(db_); }
    Db(const Db&) = delete;
    Db& operator=(const Db&) = delete;
    void exec(const char* sql) {
        char* err = nullptr;
        if (sqlite3_exec(db_, sql, nullptr, nullptr, &err) != SQLITE_OK) {
            std::string msg = err ? err : "unknown error";
            sqlite3_free(err);
            throw std::runtime_error(msg);
        }
    }
    sqlite3* get() { return db_; }

private:
    sqlite3* db_ = nullptr;
};

/// A prepared statement on the store's connection.
class Stmt : public SqliteStatement {
public:
    Stmt(Db& db, const std::string& sql) : SqliteStatement(db.get(), sql) {}
};

Row readRow(SqliteStatement& s) { return Row{s.text(0), s.text(1), s.i64(2), s.i64(3), s.i64(4)}; }

class SqliteReader : public Reader {
public:
    explicit SqliteReader(const std::string& file)
        : db_(file),
          player_(db_, std::string("SELECT ") + kRowColumns + " FROM players p WHERE p.id = ?1 AND p.ord IS NOT NULL"),
          after_(db_, std::string("SELECT ") + kRunColumns +
                          " FROM players p WHERE p.ord IS NOT NULL AND (p.ord, p.seq) > (?1, ?2)"
                          " ORDER BY p.ord, p.seq LIMIT ?3"),
          before_(db_, std::string("SELECT ") + kRunColumns +
                           " FROM players p WHERE p.ord IS NOT NULL AND (p.ord, p.seq) < (?1, ?2)"
                           " ORDER BY p.ord DESC, p.seq DESC LIMIT ?3"),
          token_(db_, "SELECT token_hash FROM players WHERE id = ?1"),
          count_(db_, "SELECT COALESCE(SUM(n), 0) FROM score_counts"),
          rankOf_(db_, "SELECT " + rankSql("?1")),
          playersAt_(db_, "SELECT n FROM score_counts WHERE ord = ?1"),
          begin_(db_, "BEGIN"),
          end_(db_, "COMMIT") {
        // Behind the rank index a reader only looks up tokens, a few pages each: a small cache
        // of its own keeps each serving thread's share of memory small.
        db_.exec("PRAGMA cache_size=-512");
    }

    std::optional<Row> player(const std::string& id) override {
        player_.bind(1, id);
        std::optional<Row> r;
        if (player_.step()) r = readRow(player_);
        player_.reset();
        return r;
    }
    std::optional<std::string> tokenHash(const std::string& id) override {
        token_.bind(1, id);
        std::optional<std::string> h;
        if (token_.step()) h = token_.text(0);
        token_.reset();
        return h;
    }
    std::vector<Row> after(std::optional<Cursor> from, int limit) override {
        // The first page starts before every real place: the lowest ord is -max score.
        const int64_t ord = from ? -from->score : std::numeric_limits<int64_t>::min();
        const int64_t seq = from ? from->seq : std::numeric_limits<int64_t>::min();
        return rows(after_.bind(1, ord).bind(2, seq).bind(3, limit), true);
    }
    std::vector<Row> before(const Cursor& from, int limit) override {
        return rows(before_.bind(1, -from.score).bind(2, from.seq).bind(3, limit), false);
    }
    int64_t rankedPlayers() override {
        count_.step();
        const int64_t n = count_.i64(0);
        count_.reset();
        return n;
    }

private:
    int64_t scalar(SqliteStatement& s, int64_t key) {
        s.bind(1, key);
        const int64_t v = s.step() ? s.i64(0) : 0;
        s.reset();
        return v;
    }

    // Rows in a run without gaps: between two neighbours of different scores no other score
    // has players, so going down the board the rank grows by the players of the score above,
    // and going up it shrinks by the players of the score reached.
    std::vector<Row> rows(SqliteStatement& s, bool downwards) {
        // One read transaction, so the ranks of a page agree with its rows.
        std::vector<Row> out;
        begin_.run();
        try {
            while (s.step()) {
                out.push_back(Row{s.text(0), s.text(1), s.i64(2), s.i64(3), 0});
                Row& r = out.back();
                if (out.size() == 1) r.rank = scalar(rankOf_, -r.score);
                else if (const Row& prev = out[out.size() - 2]; prev.score == r.score) r.rank = prev.rank;
                else if (downwards) r.rank = prev.rank + scalar(playersAt_, -prev.score);
                else r.rank = prev.rank - scalar(playersAt_, -r.score);
            }
        } catch (...) {
            s.reset();
            end_.run();
            throw;
        }
        s.reset();
        end_.run();
        return out;
    }

    Db db_;
    Stmt player_, after_, before_, token_, count_, rankOf_, playersAt_, begin_, end_;
};

class SqliteStore : public Store, public WriteTxn {
public:
    SqliteStore(const std::string& file, LogLimits limits) : file_(file), limits_(limits), db_(file) {
        db_.exec("PRAGMA journal_mode=WAL");
        db_.exec("PRAGMA synchronous=FULL");
        db_.exec("PRAGMA wal_autocheckpoint=0");
        // Once the log has been copied back it starts over; this trims the file it leaves.
        db_.exec(("PRAGMA journal_size_limit=" + std::to_string(limits_.restartBytes)).c_str());
        db_.exec(kSchema);
        db_.exec(kFillBlocks);
        find_ = std::make_unique<Stmt>(db_, "SELECT ord, name, raised_ms, seq, created_ms FROM players WHERE id = ?1");
        insert_ = std::make_unique<Stmt>(
            db_, "INSERT INTO players(id, token_hash, created_ms, raised_ms) VALUES(?1, ?2, ?3, ?3)");
        name_ = std::make_unique<Stmt>(db_, "UPDATE players SET name = ?2 WHERE id = ?1");
        score_ = std::make_unique<Stmt>(db_, "UPDATE players SET ord = ?2, seq = ?3, raised_ms = ?4 WHERE id = ?1");
        nameAndScore_ = std::make_unique<Stmt>(
            db_, "UPDATE players SET name = ?5, ord = ?2, seq = ?3, raised_ms = ?4 WHERE id = ?1");
        count_ = std::make_unique<Stmt>(
            db_, "INSERT INTO score_counts(ord, n) VALUES(?1, ?2) ON CONFLICT(ord) DO UPDATE SET n = n + ?2");
        dropEmpty_ = std::make_unique<Stmt>(db_, "DELETE FROM score_counts WHERE ord = ?1 AND n = 0");
        block_ = std::make_unique<Stmt>(
            db_, "INSERT INTO score_blocks(block, n) VALUES(?1, ?2) ON CONFLICT(block) DO UPDATE SET n = n + ?2");
        rankOf_ = std::make_unique<Stmt>(db_, "SELECT " + rankSql("?1"));
        saveSeq_ = std::make_unique<Stmt>(db_, "UPDATE meta SET v = ?1 WHERE k = 'seq'");
        begin_ = std::make_unique<Stmt>(db_, "BEGIN IMMEDIATE");
        commit_ = std::make_unique<Stmt>(db_, "COMMIT");
        {
            Stmt seq(db_, "SELECT v FROM meta WHERE k = 'seq'");
            seq.step();
            seq_ = seq.i64(0);
        }
        pageSize_ = [&] {
            Stmt page(db_, "PRAGMA page_size");
            page.step();
            return std::max<int64_t>(512, page.i64(0));
        }();
        // Every commit reports how many pages the log then holds (this replaces the automatic
        // checkpoint, which wal_autocheckpoint=0 switched off).
        sqlite3_wal_hook(db_.get(), &SqliteStore::afterCommit, this);
        checkpointer_ = std::thread([this] { checkpointLoop(); });
    }

    ~SqliteStore() override {
        {
            std::lock_guard lock(checkpointMutex_);
            stopping_ = true;
        }
        checkpointWake_.notify_one();
        checkpointer_.join();
    }

    const char* kind() const override { return "sqlite"; }

    std::unique_ptr<Reader> openReader() override { return std::make_unique<SqliteReader>(file_); }

    int writers() const override { return 1; }

    void writeBatch(int, const std::vector<std::string>&, const std::function<void(WriteTxn&)>& body) override {
        if (logFull_ && checkpoint(db_, SQLITE_CHECKPOINT_TRUNCATE) == SQLITE_OK) logFull_ = false;
        // Past half its limit the log is emptied before anything more is written, however long
        // that holds the writer up: the bound holds whatever the load.
        while (logFull_ && lastLogPages_ * pageSize_ >= limits_.limitBytes / 2) {
            const int rc = checkpoint(db_, SQLITE_CHECKPOINT_TRUNCATE);
            if (rc == SQLITE_OK) logFull_ = false;
            else if (rc != SQLITE_BUSY) break;  // reported; the commit itself will say more
        }
        const int64_t seqAtStart = seq_;
        deltas_.clear();
        rowWanted_.clear();
        touched_.clear();
        heldName_.reset();
        begin_->run();
        try {
            body(*this);
            flushName();
            std::map<int64_t, int64_t> blocks;
            for (const auto& [ord, n] : deltas_) {
                count_->bind(1, ord).bind(2, n).run();
                if (n < 0) dropEmpty_->bind(1, ord).run();
                blocks[blockOf(ord)] += n;
            }
            for (const auto& [block, n] : blocks)
                if (n != 0) block_->bind(1, block).bind(2, n).run();
            // Each distinct score once: a rank is a sum over the counts of the scores above.
            std::map<int64_t, int64_t> ranks;
            for (const auto& [id, out] : rowWanted_) {
                *out = touched_.at(id);
                auto [it, fresh] = ranks.emplace(out->score, 0);
                if (fresh) {
                    rankOf_->bind(1, -out->score);
                    rankOf_->step();
                    it->second = rankOf_->i64(0);
                    rankOf_->reset();
                }
                out->rank = it->second;
            }
            saveSeq_->bind(1, seq_).run();
            commit_->run();
        } catch (...) {
            sqlite3_exec(db_.get(), "ROLLBACK", nullptr, nullptr, nullptr);
            seq_ = seqAtStart;
            throw;
        }
    }

    bool seedSynthetic(int64_t n) override {
        {
            Stmt any(db_, "SELECT EXISTS(SELECT 1 FROM players)");
            any.step();
            if (any.i64(0)) return false;
        }
        Stmt insert(db_,
                    "INSERT INTO players(id, token_hash, name, ord, seq, created_ms, raised_ms)"
                    " VALUES(?1, ?2, ?3, ?4, ?5, 0, 0)");
        // In transactions of a few megabytes: a transaction's pages all stay in the log until it
        // commits, and a million players in one would take the log far past its limit.
        constexpr int64_t kSeedChunk = 10000;
        for (int64_t first = 0; first < n; first += kSeedChunk) writeBatch(0, {}, [&](WriteTxn&) {
            char id[17], token[65];
            for (int64_t i = first; i < std::min(n, first + kSeedChunk); ++i) {
                std::snprintf(id, sizeof id, "%016llx", static_cast<unsigned long long>(i));
                std::snprintf(token, sizeof token, "%064llx", static_cast<unsigned long long>(i));
                const int64_t score = syntheticProgress(i).score();
                insert.bind(1, std::string(id)).bind(2, hashToken(token)).bind(3, "bench" + std::to_string(i));
                insert.bind(4, -score).bind(5, ++seq_).run();
                deltas_[-score] += 1;
            }
        });
        return true;
    }

    std::optional<PlayerState> playerForUpdate(const std::string& id) override {
        flushName();
        Stmt& s = *find_;
        s.bind(1, id);
        std::optional<PlayerState> p;
        if (s.step()) {
            p = PlayerState{!s.isNull(0), s.isNull(0) ? 0 : -s.i64(0), s.text(1), s.i64(2), s.i64(4)};
            touched_.insert_or_assign(id, Row{id, p->name, p->score, s.i64(3), 0});
        }
        s.reset();
        return p;
    }
    void insertPlayer(const std::string& id, const std::string& tokenHash, int64_t nowMs) override {
        flushName();
        insert_->bind(1, id).bind(2, tokenHash).bind(3, nowMs).run();
    }
    // A new name is held back until the next call: when that raises the same player's score,
    // one statement writes both (the row is found and rewritten once, not twice).
    void setName(const std::string& id, const std::string& name) override {
        flushName();
        if (auto it = touched_.find(id); it != touched_.end()) it->second.name = name;
        heldName_ = std::make_pair(id, name);
    }
    void setScore(const std::string& id, std::optional<int64_t> from, int64_t score, int64_t nowMs) override {
        if (auto it = touched_.find(id); it != touched_.end()) {
            it->second.score = score;
            it->second.seq = seq_ + 1;
        }
        if (heldName_ && heldName_->first == id) {
            nameAndScore_->bind(1, id).bind(2, -score).bind(3, ++seq_).bind(4, nowMs).bind(5, heldName_->second).run();
            heldName_.reset();
        } else {
            flushName();
            score_->bind(1, id).bind(2, -score).bind(3, ++seq_).bind(4, nowMs).run();
        }
        if (from) deltas_[-*from] -= 1;
        deltas_[-score] += 1;
    }
    void rowAfterBatch(const std::string& id, Row* row) override { rowWanted_.emplace_back(id, row); }

private:
    void flushName() {
        if (!heldName_) return;
        name_->bind(1, heldName_->first).bind(2, heldName_->second).run();
        heldName_.reset();
    }

    static int afterCommit(void* self, sqlite3*, const char*, int logPages) {
        static_cast<SqliteStore*>(self)->logGrew(logPages);
        return SQLITE_OK;
    }

    // On the writer's thread, right after a commit.
    void logGrew(int logPages) {
        {
            std::lock_guard lock(statsMutex_);
            stats_.largestLogPages = std::max<int64_t>(stats_.largestLogPages, logPages);
        }
        // The writer empties the log itself before its next batch (a checkpoint cannot run from
        // inside the commit that calls this): under a steady stream of commits a checkpoint on
        // another connection rarely gets the write lock, and by now the checkpointer has
        // copied most pages, so little is left to copy.
        lastLogPages_ = logPages;
        if (int64_t(logPages) * pageSize_ >= limits_.restartBytes) logFull_ = true;
    }

    // One checkpoint of `mode` on `db`, counted; sets `*logPages` to what the log holds after.
    // A connection that has not read the database yet has not opened its log either, and a
    // checkpoint through it copies nothing, so it first reads the schema.
    int checkpoint(Db& db, int mode, int* logPages = nullptr) {
        // An emptying checkpoint reports an empty log, not what it copied: a passive one first
        // copies (and counts) what it can without waiting for anyone.
        if (mode == SQLITE_CHECKPOINT_TRUNCATE) checkpoint(db, SQLITE_CHECKPOINT_PASSIVE);
        const bool beside = &db != &db_;
        int log = -1, copied = -1;
        int rc = sqlite3_wal_checkpoint_v2(db.get(), nullptr, mode, &log, &copied);
        if (rc == SQLITE_OK && log < 0) {
            sqlite3_exec(db.get(), "SELECT count(*) FROM sqlite_schema", nullptr, nullptr, nullptr);
            rc = sqlite3_wal_checkpoint_v2(db.get(), nullptr, mode, &log, &copied);
        }
        if (rc != SQLITE_OK && rc != SQLITE_BUSY)
            std::fprintf(stderr, "checkpoint failed: %s\n", sqlite3_errmsg(db.get()));
        {
            std::lock_guard lock(statsMutex_);
            // `copied` counts from the start of the log; a log that started over starts from 0.
            if (log < lastLog_ || copied < lastCopied_) lastCopied_ = 0;
            if (copied > lastCopied_) {
                stats_.pagesCopied += copied - lastCopied_;
                if (beside) stats_.pagesCopiedBeside += copied - lastCopied_;
                ++stats_.checkpoints;
            }
            lastCopied_ = std::max(copied, 0);
            lastLog_ = std::max(log, 0);
            if (rc == SQLITE_OK && (mode == SQLITE_CHECKPOINT_RESTART || mode == SQLITE_CHECKPOINT_TRUNCATE)) {
                ++stats_.restarts;
                lastCopied_ = 0;
                lastLog_ = 0;
            }
        }
        if (logPages) *logPages = log;
        return rc;
    }

    // Copies committed log pages back into the database without holding up the writer (a
    // passive checkpoint takes no lock the writer needs). A passive checkpoint alone may never
    // let the log start over while readers keep reading from it; the writer empties it once it
    // passes `restartBytes` (logGrew), and so does this thread when the writer is idle.
    void checkpointLoop() {
        pthread_setname_np(pthread_self(), "lb-checkpoint");
        Db db(file_);
        std::unique_lock lock(checkpointMutex_);
        bool behind = false;
        while (!stopping_) {
            // While commits keep coming it goes round again soon, so that the log's pages reach the
            // database in small steps rather than all at once.
            checkpointWake_.wait_for(lock, behind ? std::chrono::milliseconds(5) : std::chrono::milliseconds(200));
            if (stopping_) break;
            lock.unlock();
            int logPages = 0;
            int rc = checkpoint(db, SQLITE_CHECKPOINT_PASSIVE, &logPages);
            if (rc == SQLITE_OK && int64_t(logPages) * pageSize_ >= limits_.restartBytes)
                rc = checkpoint(db, SQLITE_CHECKPOINT_TRUNCATE, &logPages);
            behind = logPages > 0;
            lock.lock();
        }
    }

public:
    std::optional<LogStats> logStats() const override {
        std::lock_guard lock(statsMutex_);
        return stats_;
    }

private:
    std::string file_;
    LogLimits limits_;
    Db db_;
    int64_t pageSize_ = 4096;
    bool logFull_ = false;  // the last commit left the log past its restart size
    int64_t lastLogPages_ = 0;  // what the log held after the last commit
    mutable std::mutex statsMutex_;
    LogStats stats_;
    int lastLog_ = 0, lastCopied_ = 0;
    std::mutex checkpointMutex_;
    std::condition_variable checkpointWake_;
    bool stopping_ = false;
    std::thread checkpointer_;
    std::unique_ptr<Stmt> find_, insert_, name_, score_, nameAndScore_, count_, dropEmpty_, block_, rankOf_, saveSeq_, begin_, commit_;
    int64_t seq_ = 0;
    std::map<int64_t, int64_t> deltas_;
    std::vector<std::pair<std::string, Row*>> rowWanted_;
    std::map<std::string, Row> touched_;  // the players this batch read, as it has left them so far
    std::optional<std::pair<std::string, std::string>> heldName_;
};

}  // namespace

std::unique_ptr<Store> openSqliteStore(const std::string& file, LogLimits limits) {
    // By default SQLite counts every allocation under one process-wide lock, which the writer
    // and every reader thread then queue on; the service never reads those counts. Only
    // possible before SQLite's first use, hence once, here.
    static const bool configured = [] {
        sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
        return true;
    }();
    (void)configured;
    return std::make_unique<SqliteStore>(file, limits);
}

}  // namespace server
