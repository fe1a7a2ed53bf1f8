// The shared store over PostgreSQL (libpqxx). Several service instances, each with several
// writer connections, may use one database: a batch locks its players' rows in id order, the
// per-score counts are changed in score order at the end of each batch (so two writers never
// wait on each other in a circle), and a batch that still meets a deadlock or a serialisation
// failure is run again.
#include <nlohmann/json.hpp>
#include <pqxx/pqxx>

#include <algorithm>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "server/store/PostgresChangeLog.h"
#include "server/store/RankSql.h"
#include "server/store/Store.h"

namespace server {
namespace {

const char* kSchema = R"sql(
SELECT pg_advisory_xact_lock(728361);
CREATE TABLE IF NOT EXISTS players(
  id TEXT PRIMARY KEY,
  token_hash TEXT NOT NULL,
  name TEXT NOT NULL DEFAULT '',
  ord BIGINT,
  seq BIGINT,
  created_ms BIGINT NOT NULL,
  raised_ms BIGINT NOT NULL);
CREATE INDEX IF NOT EXISTS players_by_order ON players(ord, seq) WHERE ord IS NOT NULL;
CREATE TABLE IF NOT EXISTS score_counts(ord BIGINT PRIMARY KEY, n BIGINT NOT NULL);
CREATE TABLE IF NOT EXISTS score_blocks(block BIGINT PRIMARY KEY, n BIGINT NOT NULL);
CREATE SEQUENCE IF NOT EXISTS reach_seq;
)sql";

const std::string kRowColumns = "p.id, p.name, -p.ord, p.seq, " + rankSql("p.ord");

// A run of rows in board order (`where` and `order` pick it), ranked once at its top (lowest
// ord); each row's rank adds the players of the scores between that top and the row, which
// are only the few scores the run itself spans.
std::string runSql(const std::string& where, const std::string& order) {
    return "WITH page AS MATERIALIZED (SELECT p.id, p.name, p.ord, p.seq FROM players p WHERE p.ord IS NOT NULL AND " +
           where + " ORDER BY " + order + " LIMIT $3), top AS (SELECT MIN(ord) AS ord FROM page), base AS (SELECT " +
           rankSql("top.ord") +
           " AS top_rank, top.ord AS top_ord FROM top) SELECT page.id, page.name, -page.ord, page.seq, base.top_rank + "
           "COALESCE((SELECT SUM(c.n) FROM score_counts c WHERE c.ord >= base.top_ord AND c.ord < page.ord), 0) FROM "
           "page, base ORDER BY " +
           order;
}

Row readRow(const pqxx::row& r) {
    return Row{r[0].as<std::string>(), r[1].as<std::string>(), r[2].as<int64_t>(), r[3].as<int64_t>(),
               r[4].as<int64_t>()};
}

std::vector<Row> readRows(const pqxx::result& res) {
    std::vector<Row> out;
    out.reserve(res.size());
    for (const auto& r : res) out.push_back(readRow(r));
    return out;
}

class PostgresReader : public Reader {
public:
    explicit PostgresReader(const std::string& url) : c_(url) {
        c_.prepare("player", "SELECT " + kRowColumns + " FROM players p WHERE p.id = $1 AND p.ord IS NOT NULL");
        c_.prepare("after", runSql("(p.ord, p.seq) > ($1, $2)", "ord, seq"));
        c_.prepare("before", runSql("(p.ord, p.seq) < ($1, $2)", "ord DESC, seq DESC"));
        c_.prepare("count", "SELECT COALESCE(SUM(n), 0)::BIGINT FROM score_counts");
        c_.prepare("token", "SELECT token_hash FROM players WHERE id = $1");
    }
    // Each read is one statement, so it sees one committed state of the database.
    std::optional<Row> player(const std::string& id) override {
        pqxx::nontransaction t(c_);
        pqxx::result r = t.exec_prepared("player", id);
        if (r.empty()) return std::nullopt;
        return readRow(r[0]);
    }
    std::optional<std::string> tokenHash(const std::string& id) override {
        pqxx::nontransaction t(c_);
        pqxx::result r = t.exec_prepared("token", id);
        if (r.empty()) return std::nullopt;
        return r[0][0].as<std::string>();
    }
    std::vector<Row> after(std::optional<Cursor> from, int limit) override {
        const int64_t ord = from ? -from->score : std::numeric_limits<int64_t>::min();
        const int64_t seq = from ? from->seq : std::numeric_limits<int64_t>::min();
        pqxx::nontransaction t(c_);
        return readRows(t.exec_prepared("after", ord, seq, limit));
    }
    std::vector<Row> before(const Cursor& from, int limit) override {
        pqxx::nontransaction t(c_);
        return readRows(t.exec_prepared("before", -from.score, from.seq, limit));
    }
    int64_t rankedPlayers() override {
        pqxx::nontransaction t(c_);
        return t.exec_prepared("count")[0][0].as<int64_t>();
    }

private:
    pqxx::connection c_;
};

std::string joined(const std::vector<std::string>& parts) {
    std::string out;
    for (const std::string& p : parts) {
        if (!out.empty()) out.push_back(',');
        out += p;
    }
    return out;
}

/// A batch against one writer connection. A round trip per statement would cost more than the
/// work itself, so the batch locks its players in one statement, keeps their state here while
/// the requests run, and writes every change back in a few statements at the end, the changed
/// rows passed as one JSON document.
class PostgresTxn : public WriteTxn {
public:
    explicit PostgresTxn(pqxx::work& w) : w_(w) {}

    /// Locks and reads `ids` (well-formed ids, in one sorted order for every writer).
    void lock(const std::vector<std::string>& ids) {
        if (ids.empty()) return;
        for (const auto& r : w_.exec_prepared("lock", joined(ids))) remember(r);
    }

    std::optional<PlayerState> playerForUpdate(const std::string& id) override {
        auto it = players_.find(id);
        if (it == players_.end()) {
            pqxx::result r = w_.exec_prepared("find", id);
            if (r.empty()) return std::nullopt;
            it = remember(r[0]);
        }
        return it->second.state;
    }
    void insertPlayer(const std::string& id, const std::string& tokenHash, int64_t nowMs) override {
        inserts_.push_back(nlohmann::json{{"id", id}, {"hash", tokenHash}, {"at", nowMs}});
    }
    void setName(const std::string& id, const std::string& name) override {
        Player& p = players_.at(id);
        p.state.name = name;
        p.changed = true;
    }
    void setScore(const std::string& id, std::optional<int64_t> from, int64_t score, int64_t nowMs) override {
        Player& p = players_.at(id);
        p.state.ranked = true;
        p.state.score = score;
        p.state.lastRaiseMs = nowMs;
        p.changed = p.rose = true;
        rises_.push_back(&p);
        if (from) deltas_[-*from] -= 1;
        deltas_[-score] += 1;
    }
    void rowAfterBatch(const std::string& id, Row* row) override { rowWanted_.emplace_back(id, row); }

    /// Writes every change of the batch and fills the ranks asked for.
    void finish() {
        using nlohmann::json;
        if (!inserts_.empty()) w_.exec_prepared("insert", inserts_.dump());
        // Arrival order: each rise takes the next value of the shared sequence, in batch order.
        std::vector<int64_t> seqs;
        if (!rises_.empty()) {
            for (const auto& r : w_.exec_prepared("seqs", int64_t(rises_.size()))) seqs.push_back(r[0].as<int64_t>());
            std::sort(seqs.begin(), seqs.end());
            for (std::size_t i = 0; i < rises_.size(); ++i) rises_[i]->seq = seqs[i];
        }
        json rows = json::array();
        for (const auto& [id, p] : players_) {
            if (!p.changed) continue;
            json row{{"id", id}, {"name", p.state.name}};
            if (p.rose) row.update(json{{"ord", -p.state.score}, {"seq", p.seq}, {"raised", p.state.lastRaiseMs}});
            rows.push_back(std::move(row));
        }
        if (!rows.empty()) w_.exec_prepared("update", rows.dump(-1, ' ', false, json::error_handler_t::strict));
        for (const auto& [id, p] : players_)
            if (p.changed && p.state.ranked) {
                boardChanges_.push_back(json{{"id", id}, {"name", p.state.name}, {"score", p.state.score}, {"seq", p.seq}});
                boardRows_.push_back(Row{id, p.state.name, p.state.score, p.seq, 0});
            }
        // The counts change in key order (std::map's), so two writers never wait on each other in a circle.
        if (!deltas_.empty()) {
            json counts = json::array();
            std::vector<std::string> emptied;
            for (const auto& [ord, n] : deltas_) {
                if (n == 0) continue;
                counts.push_back(json{{"ord", ord}, {"n", n}});
                if (n < 0) emptied.push_back(std::to_string(ord));
            }
            if (!counts.empty()) w_.exec_prepared("count", counts.dump());
            std::map<int64_t, int64_t> byBlock;
            for (const auto& [ord, n] : deltas_) byBlock[blockOf(ord)] += n;
            json blocks = json::array();
            for (const auto& [block, n] : byBlock)
                if (n != 0) blocks.push_back(json{{"block", block}, {"n", n}});
            // After every count, in block order: all writers take these rows in the same order.
            if (!blocks.empty()) w_.exec_prepared("block", blocks.dump());
            if (!emptied.empty()) w_.exec_prepared("drop_empty", joined(emptied));
        }
        if (!rowWanted_.empty()) {
            // The rows as the batch leaves them are the ones kept here; each distinct score is ranked once.
            std::map<int64_t, int64_t> ranks;
            for (const auto& [id, out] : rowWanted_) {
                const Player& p = players_.at(id);
                *out = Row{id, p.state.name, p.state.score, p.seq, 0};
                ranks.emplace(-p.state.score, 0);
            }
            std::vector<std::string> ords;
            for (const auto& [ord, rank] : ranks) ords.push_back(std::to_string(ord));
            for (const auto& r : w_.exec_prepared("ranks", joined(ords))) ranks[r[0].as<int64_t>()] = r[1].as<int64_t>();
            for (const auto& [id, out] : rowWanted_) out->rank = ranks.at(-out->score);
        }
    }

    /// The ranked players the batch changed, for the change log ("" when none).
    std::string boardChanges() const {
        return boardChanges_.empty() ? std::string()
                                     : boardChanges_.dump(-1, ' ', false, nlohmann::json::error_handler_t::strict);
    }

    std::vector<Row> takeBoardRows() { return std::move(boardRows_); }

private:
    struct Player {
        PlayerState state;
        int64_t seq = 0;
        bool changed = false;
        bool rose = false;
    };
    std::map<std::string, Player>::iterator remember(const pqxx::row& r) {
        const bool ranked = !r[1].is_null();
        Player p;
        p.state = PlayerState{ranked, ranked ? -r[1].as<int64_t>() : 0, r[2].as<std::string>(), r[3].as<int64_t>(),
                             r[5].as<int64_t>()};
        p.seq = ranked ? r[4].as<int64_t>() : 0;
        return players_.insert_or_assign(r[0].as<std::string>(), std::move(p)).first;
    }

    pqxx::work& w_;
    std::map<std::string, Player> players_;
    std::vector<Player*> rises_;
    nlohmann::json inserts_ = nlohmann::json::array();
    std::map<int64_t, int64_t> deltas_;
    std::vector<std::pair<std::string, Row*>> rowWanted_;
    nlohmann::json boardChanges_ = nlohmann::json::array();
    std::vector<Row> boardRows_;
};

class PostgresStore : public Store {
public:
    PostgresStore(const std::string& url, int writers) : url_(url) {
        for (int i = 0; i < std::max(1, writers); ++i) {
            writers_.push_back(std::make_unique<pqxx::connection>(url));
            pqxx::connection& c = *writers_.back();
            if (i == 0) {
                pqxx::work w(c);
                w.exec(kSchema);
                w.exec(kChangeLogSchema);
                w.exec(kFillBlocks);
                w.commit();
            }
            prepareWriter(c);
        }
        logged_.resize(writers_.size());
    }
    const char* kind() const override { return "postgres"; }
    std::unique_ptr<Reader> openReader() override { return std::make_unique<PostgresReader>(url_); }
    int writers() const override { return int(writers_.size()); }
    std::unique_ptr<ChangeLog> openChangeLog() override { return openPostgresChangeLog(url_); }
    BoardChange lastLogged(int writer) const override { return logged_.at(std::size_t(writer)); }

    void writeBatch(int writer, const std::vector<std::string>& lockIds,
                    const std::function<void(WriteTxn&)>& body) override {
        pqxx::connection& c = *writers_.at(std::size_t(writer));
        for (int attempt = 0;; ++attempt) {
            try {
                pqxx::work w(c);
                PostgresTxn txn(w);
                txn.lock(lockIds);
                body(txn);
                txn.finish();
                int64_t version = 0;
                if (const std::string changes = txn.boardChanges(); !changes.empty())
                    version = logBoardChanges(w, changes);
                w.commit();
                logged_.at(std::size_t(writer)) = BoardChange{version, version ? txn.takeBoardRows() : std::vector<Row>{}};
                return;
            } catch (const pqxx::deadlock_detected&) {
                if (attempt >= 5) throw;
            } catch (const pqxx::serialization_failure&) {
                if (attempt >= 5) throw;
            }
        }
    }

    bool seedSynthetic(int64_t n) override {
        pqxx::connection& c = *writers_.front();
        pqxx::work w(c);
        if (w.exec("SELECT EXISTS(SELECT 1 FROM players)")[0][0].as<bool>()) return false;
        // The same players as the embedded store's seed, made by the database itself.
        w.exec_params(
            "INSERT INTO players(id, token_hash, name, ord, seq, created_ms, raised_ms)"
            " SELECT lpad(to_hex(i), 16, '0'),"
            "        encode(sha256(convert_to(lpad(to_hex(i), 64, '0'), 'UTF8')), 'hex'),"
            "        'bench' || i,"
            "        -((((i * 7919) % 50) * 2 + (i / 3) % 2) * 32 + i % 21),"
            "        nextval('reach_seq'), 0, 0"
            " FROM generate_series(0::BIGINT, $1::BIGINT - 1) AS i",
            n);
        w.exec("INSERT INTO score_counts(ord, n) SELECT ord, COUNT(*) FROM players GROUP BY ord");
        w.exec(kFillBlocks);
        logBulkChange(w);
        w.commit();
        pqxx::nontransaction(c).exec("ANALYZE players");
        return true;
    }

private:
    static void prepareWriter(pqxx::connection& c) {
        c.prepare("lock",
                  "SELECT id, ord, name, raised_ms, seq, created_ms FROM players WHERE id = ANY(string_to_array($1, ','))"
                  " ORDER BY id FOR UPDATE");
        c.prepare("find", "SELECT id, ord, name, raised_ms, seq, created_ms FROM players WHERE id = $1 FOR UPDATE");
        c.prepare("insert",
                  "INSERT INTO players(id, token_hash, created_ms, raised_ms)"
                  " SELECT id, hash, at, at FROM json_to_recordset($1::json) AS n(id TEXT, hash TEXT, at BIGINT)");
        c.prepare("seqs", "SELECT nextval('reach_seq') FROM generate_series(1, $1::BIGINT)");
        c.prepare("update",
                  "UPDATE players p SET name = u.name, ord = COALESCE(u.ord, p.ord), seq = COALESCE(u.seq, p.seq),"
                  " raised_ms = COALESCE(u.raised, p.raised_ms)"
                  " FROM json_to_recordset($1::json) AS u(id TEXT, name TEXT, ord BIGINT, seq BIGINT, raised BIGINT)"
                  " WHERE p.id = u.id");
        c.prepare("count",
                  "INSERT INTO score_counts(ord, n)"
                  " SELECT ord, n FROM json_to_recordset($1::json) AS d(ord BIGINT, n BIGINT) ORDER BY ord"
                  " ON CONFLICT(ord) DO UPDATE SET n = score_counts.n + EXCLUDED.n");
        c.prepare("block",
                  "INSERT INTO score_blocks(block, n)"
                  " SELECT block, n FROM json_to_recordset($1::json) AS d(block BIGINT, n BIGINT) ORDER BY block"
                  " ON CONFLICT(block) DO UPDATE SET n = score_blocks.n + EXCLUDED.n");
        c.prepare("drop_empty", "DELETE FROM score_counts WHERE ord = ANY(string_to_array($1, ',')::BIGINT[]) AND n = 0");
        c.prepare("ranks",
                  "SELECT o, " + rankSql("o") + "::BIGINT"
                  " FROM unnest(string_to_array($1, ',')::BIGINT[]) AS o");
    }

    std::string url_;
    std::vector<std::unique_ptr<pqxx::connection>> writers_;
    std::vector<BoardChange> logged_;  // per writer: what its last batch logged
};

}  // namespace

std::unique_ptr<Store> openPostgresStore(const std::string& url, int writers) {
    return std::make_unique<PostgresStore>(url, writers);
}

}  // namespace server
