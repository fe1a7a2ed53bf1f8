// The shared store over PostgreSQL (libpqxx). Several service instances may use one database:
// a player's row is locked while a batch changes it, the per-score counts are changed in score
// order at the end of each batch (so two instances never wait on each other in a circle over
// them), and a batch that still meets a deadlock or a serialisation failure is run again.
#include <pqxx/pqxx>

#include <limits>
#include <map>
#include <string>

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
CREATE SEQUENCE IF NOT EXISTS reach_seq;
)sql";

const std::string kRowColumns =
    "p.id, p.name, -p.ord, p.seq, 1 + COALESCE((SELECT SUM(c.n) FROM score_counts c WHERE c.ord < p.ord), 0)";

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
        c_.prepare("after", "SELECT " + kRowColumns +
                                " FROM players p WHERE p.ord IS NOT NULL AND (p.ord, p.seq) > ($1, $2)"
                                " ORDER BY p.ord, p.seq LIMIT $3");
        c_.prepare("before", "SELECT " + kRowColumns +
                                 " FROM players p WHERE p.ord IS NOT NULL AND (p.ord, p.seq) < ($1, $2)"
                                 " ORDER BY p.ord DESC, p.seq DESC LIMIT $3");
        c_.prepare("count", "SELECT COALESCE(SUM(n), 0)::BIGINT FROM score_counts");
    }
    // Each read is one statement, so it sees one committed state of the database.
    std::optional<Row> player(const std::string& id) override {
        pqxx::nontransaction t(c_);
        pqxx::result r = t.exec_prepared("player", id);
        if (r.empty()) return std::nullopt;
        return readRow(r[0]);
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

class PostgresTxn : public WriteTxn {
public:
    explicit PostgresTxn(pqxx::work& w) : w_(w) {}
    std::optional<PlayerState> playerForUpdate(const std::string& id) override {
        pqxx::result r = w_.exec_prepared("find", id);
        if (r.empty()) return std::nullopt;
        const bool ranked = !r[0][1].is_null();
        return PlayerState{r[0][0].as<std::string>(), ranked, ranked ? -r[0][1].as<int64_t>() : 0,
                           r[0][2].as<std::string>(), r[0][3].as<int64_t>()};
    }
    void insertPlayer(const std::string& id, const std::string& tokenHash, int64_t nowMs) override {
        w_.exec_prepared("insert", id, tokenHash, nowMs);
    }
    void setName(const std::string& id, const std::string& name) override { w_.exec_prepared("name", id, name); }
    void setScore(const std::string& id, std::optional<int64_t> from, int64_t score, int64_t nowMs) override {
        w_.exec_prepared("score", id, -score, nowMs);
        if (from) deltas[-*from] -= 1;
        deltas[-score] += 1;
    }
    std::map<int64_t, int64_t> deltas;

private:
    pqxx::work& w_;
};

class PostgresStore : public Store {
public:
    explicit PostgresStore(const std::string& url) : url_(url), c_(url) {
        {
            pqxx::work w(c_);
            w.exec(kSchema);
            w.commit();
        }
        c_.prepare("find", "SELECT token_hash, ord, name, raised_ms FROM players WHERE id = $1 FOR UPDATE");
        c_.prepare("insert", "INSERT INTO players(id, token_hash, created_ms, raised_ms) VALUES($1, $2, $3, $3)");
        c_.prepare("name", "UPDATE players SET name = $2 WHERE id = $1");
        c_.prepare("score", "UPDATE players SET ord = $2, seq = nextval('reach_seq'), raised_ms = $3 WHERE id = $1");
        c_.prepare("count",
                   "INSERT INTO score_counts(ord, n) VALUES($1, $2)"
                   " ON CONFLICT(ord) DO UPDATE SET n = score_counts.n + EXCLUDED.n");
        c_.prepare("drop_empty", "DELETE FROM score_counts WHERE n = 0");
    }
    const char* kind() const override { return "postgres"; }
    std::unique_ptr<Reader> openReader() override { return std::make_unique<PostgresReader>(url_); }

    void writeBatch(const std::function<void(WriteTxn&)>& body) override {
        for (int attempt = 0;; ++attempt) {
            try {
                pqxx::work w(c_);
                PostgresTxn txn(w);
                body(txn);
                for (const auto& [ord, n] : txn.deltas) w.exec_prepared("count", ord, n);
                if (!txn.deltas.empty()) w.exec_prepared("drop_empty");
                w.commit();
                return;
            } catch (const pqxx::deadlock_detected&) {
                if (attempt >= 5) throw;
            } catch (const pqxx::serialization_failure&) {
                if (attempt >= 5) throw;
            }
        }
    }

    bool seedSynthetic(int64_t n) override {
        pqxx::work w(c_);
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
        w.commit();
        pqxx::nontransaction(c_).exec("ANALYZE players");
        return true;
    }

private:
    std::string url_;
    pqxx::connection c_;
};

}  // namespace

std::unique_ptr<Store> openPostgresStore(const std::string& url) { return std::make_unique<PostgresStore>(url); }

}  // namespace server
