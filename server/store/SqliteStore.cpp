// The embedded store over SQLite: one writer connection (WAL, synchronous=FULL, so a commit is
// on the disk before it is acknowledged) and one reader connection per serving thread, which
// WAL lets read while the writer commits.
#include <sqlite3.h>

#include <cstdio>
#include <limits>
#include <map>
#include <stdexcept>
#include <string>

#include "server/rank/Credentials.h"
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
CREATE TABLE IF NOT EXISTS meta(k TEXT PRIMARY KEY, v INTEGER NOT NULL);
INSERT OR IGNORE INTO meta(k, v) VALUES('seq', 0);
)sql";

// The board's order is (score descending, seq ascending); the tables keep ord = -score so that
// one ascending index and row-value comparisons walk it in both directions.
const char* kRowColumns =
    "p.id, p.name, -p.ord, p.seq, 1 + COALESCE((SELECT SUM(c.n) FROM score_counts c WHERE c.ord < p.ord), 0)";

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

/// One prepared statement, reset after each use.
class Stmt {
public:
    Stmt(Db& db, const std::string& sql) : db_(db.get()) {
        if (sqlite3_prepare_v3(db_, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &s_, nullptr) != SQLITE_OK)
            throw std::runtime_error(std::string("prepare: ") + sqlite3_errmsg(db_));
    }
    ~Stmt() { sqlite3_finalize(s_); }
    Stmt(const Stmt&) = delete;
    Stmt& operator=(const Stmt&) = delete;
    Stmt& bind(int i, int64_t v) {
        sqlite3_bind_int64(s_, i, v);
        return *this;
    }
    Stmt& bind(int i, const std::string& v) {
        sqlite3_bind_text(s_, i, v.data(), int(v.size()), SQLITE_TRANSIENT);
        return *this;
    }
    /// True while a row is available.
    bool step() {
        const int rc = sqlite3_step(s_);
        if (rc == SQLITE_ROW) return true;
        if (rc == SQLITE_DONE) return false;
        throw std::runtime_error(std::string("step: ") + sqlite3_errmsg(db_));
    }
    void run() {
        step();
        reset();
    }
    void reset() {
        sqlite3_reset(s_);
        sqlite3_clear_bindings(s_);
    }
    int64_t i64(int c) { return sqlite3_column_int64(s_, c); }
    bool isNull(int c) { return sqlite3_column_type(s_, c) == SQLITE_NULL; }
    std::string text(int c) {
        const unsigned char* t = sqlite3_column_text(s_, c);
        return t ? std::string(reinterpret_cast<const char*>(t), std::size_t(sqlite3_column_bytes(s_, c))) : std::string();
    }

private:
    sqlite3* db_;
    sqlite3_stmt* s_ = nullptr;
};

Row readRow(Stmt& s) { return Row{s.text(0), s.text(1), s.i64(2), s.i64(3), s.i64(4)}; }

class SqliteReader : public Reader {
public:
    explicit SqliteReader(const std::string& file)
        : db_(file),
          player_(db_, std::string("SELECT ") + kRowColumns + " FROM players p WHERE p.id = ?1 AND p.ord IS NOT NULL"),
          after_(db_, std::string("SELECT ") + kRowColumns +
                          " FROM players p WHERE p.ord IS NOT NULL AND (p.ord, p.seq) > (?1, ?2)"
                          " ORDER BY p.ord, p.seq LIMIT ?3"),
          before_(db_, std::string("SELECT ") + kRowColumns +
                           " FROM players p WHERE p.ord IS NOT NULL AND (p.ord, p.seq) < (?1, ?2)"
                           " ORDER BY p.ord DESC, p.seq DESC LIMIT ?3"),
          count_(db_, "SELECT COALESCE(SUM(n), 0) FROM score_counts"),
          begin_(db_, "BEGIN"),
          end_(db_, "COMMIT") {}

    std::optional<Row> player(const std::string& id) override {
        player_.bind(1, id);
        std::optional<Row> r;
        if (player_.step()) r = readRow(player_);
        player_.reset();
        return r;
    }
    std::vector<Row> after(std::optional<Cursor> from, int limit) override {
        // The first page starts before every real place: the lowest ord is -max score.
        const int64_t ord = from ? -from->score : std::numeric_limits<int64_t>::min();
        const int64_t seq = from ? from->seq : std::numeric_limits<int64_t>::min();
        return rows(after_.bind(1, ord).bind(2, seq).bind(3, limit));
    }
    std::vector<Row> before(const Cursor& from, int limit) override {
        return rows(before_.bind(1, -from.score).bind(2, from.seq).bind(3, limit));
    }
    int64_t rankedPlayers() override {
        count_.step();
        const int64_t n = count_.i64(0);
        count_.reset();
        return n;
    }

private:
    std::vector<Row> rows(Stmt& s) {
        // One read transaction, so the ranks of a page agree with its rows.
        std::vector<Row> out;
        begin_.run();
        try {
            while (s.step()) out.push_back(readRow(s));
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
    Stmt player_, after_, before_, count_, begin_, end_;
};

class SqliteStore : public Store, public WriteTxn {
public:
    explicit SqliteStore(const std::string& file) : file_(file), db_(file) {
        db_.exec("PRAGMA journal_mode=WAL");
        db_.exec("PRAGMA synchronous=FULL");
        db_.exec(kSchema);
        find_ = std::make_unique<Stmt>(db_, "SELECT token_hash, ord, name, raised_ms FROM players WHERE id = ?1");
        insert_ = std::make_unique<Stmt>(
            db_, "INSERT INTO players(id, token_hash, created_ms, raised_ms) VALUES(?1, ?2, ?3, ?3)");
        name_ = std::make_unique<Stmt>(db_, "UPDATE players SET name = ?2 WHERE id = ?1");
        score_ = std::make_unique<Stmt>(db_, "UPDATE players SET ord = ?2, seq = ?3, raised_ms = ?4 WHERE id = ?1");
        count_ = std::make_unique<Stmt>(
            db_, "INSERT INTO score_counts(ord, n) VALUES(?1, ?2) ON CONFLICT(ord) DO UPDATE SET n = n + ?2");
        dropEmpty_ = std::make_unique<Stmt>(db_, "DELETE FROM score_counts WHERE n = 0");
        saveSeq_ = std::make_unique<Stmt>(db_, "UPDATE meta SET v = ?1 WHERE k = 'seq'");
        begin_ = std::make_unique<Stmt>(db_, "BEGIN IMMEDIATE");
        commit_ = std::make_unique<Stmt>(db_, "COMMIT");
        Stmt seq(db_, "SELECT v FROM meta WHERE k = 'seq'");
        seq.step();
        seq_ = seq.i64(0);
    }

    const char* kind() const override { return "sqlite"; }

    std::unique_ptr<Reader> openReader() override { return std::make_unique<SqliteReader>(file_); }

    void writeBatch(const std::function<void(WriteTxn&)>& body) override {
        const int64_t seqAtStart = seq_;
        deltas_.clear();
        begin_->run();
        try {
            body(*this);
            for (const auto& [ord, n] : deltas_) count_->bind(1, ord).bind(2, n).run();
            dropEmpty_->run();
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
        writeBatch([&](WriteTxn&) {
            char id[17], token[65];
            for (int64_t i = 0; i < n; ++i) {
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
        Stmt& s = *find_;
        s.bind(1, id);
        std::optional<PlayerState> p;
        if (s.step()) {
            p = PlayerState{s.text(0), !s.isNull(1), s.isNull(1) ? 0 : -s.i64(1), s.text(2), s.i64(3)};
        }
        s.reset();
        return p;
    }
    void insertPlayer(const std::string& id, const std::string& tokenHash, int64_t nowMs) override {
        insert_->bind(1, id).bind(2, tokenHash).bind(3, nowMs).run();
    }
    void setName(const std::string& id, const std::string& name) override { name_->bind(1, id).bind(2, name).run(); }
    void setScore(const std::string& id, std::optional<int64_t> from, int64_t score, int64_t nowMs) override {
        score_->bind(1, id).bind(2, -score).bind(3, ++seq_).bind(4, nowMs).run();
        if (from) deltas_[-*from] -= 1;
        deltas_[-score] += 1;
    }

private:
    std::string file_;
    Db db_;
    std::unique_ptr<Stmt> find_, insert_, name_, score_, count_, dropEmpty_, saveSeq_, begin_, commit_;
    int64_t seq_ = 0;
    std::map<int64_t, int64_t> deltas_;
};

}  // namespace

std::unique_ptr<Store> openSqliteStore(const std::string& file) { return std::make_unique<SqliteStore>(file); }

}  // namespace server
