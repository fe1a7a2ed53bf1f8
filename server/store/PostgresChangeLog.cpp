/*
 * Writes board changes inside a batch's own transaction and reads them back over a separate
 * connection. A reader starts with a snapshot, keeps the version it returns, and passes the last
 * version it holds to each later read of changes. A latest version ahead of the batches returned
 * means rows were never logged or were trimmed, so the batches alone do not bring that reader up
 * to date.
 */
#include "server/store/PostgresChangeLog.h"

#include <string>
#include <utility>

namespace server {

const char* const kChangeLogSchema = R"sql(
CREATE TABLE IF NOT EXISTS board_version(one BOOLEAN PRIMARY KEY DEFAULT TRUE CHECK (one), v BIGINT NOT NULL);
INSERT INTO board_version(one, v) VALUES (TRUE, 0) ON CONFLICT DO NOTHING;
CREATE TABLE IF NOT EXISTS board_changes(
  version BIGINT NOT NULL,
  id TEXT NOT NULL,
  name TEXT NOT NULL,
  score BIGINT NOT NULL,
  seq BIGINT NOT NULL,
  PRIMARY KEY(version, id));
)sql";

// The UPDATE yields the new version and the INSERT uses it in the same statement: with v at 41,
// the rows go in under 42 and 42 is returned. An id given twice would break the primary key and
// fail the whole batch.
int64_t logBoardChanges(pqxx::work& w, const std::string& rowsJson) {
    return w
        .exec_params(
            "WITH v AS (UPDATE board_version SET v = v + 1 RETURNING v),"
            " logged AS (INSERT INTO board_changes(version, id, name, score, seq)"
            "  SELECT v.v, r.id, r.name, r.score, r.seq"
            "  FROM v, json_to_recordset($1::json) AS r(id TEXT, name TEXT, score BIGINT, seq BIGINT))"
            " SELECT v FROM v",
            rowsJson)[0][0]
        .as<int64_t>();
}

void logBulkChange(pqxx::work& w) { w.exec("UPDATE board_version SET v = v + 1"); }

namespace {

class PostgresChangeLog : public ChangeLog {
public:
    // The left join keeps the version row when no change is newer than $1, so the latest version
    // is still returned.
    explicit PostgresChangeLog(const std::string& url) : c_(url) {
        // One statement, so the latest version and the rows come from one committed state.
        c_.prepare("since",
                   "SELECT b.v, c.version, c.id, c.name, c.score, c.seq FROM board_version b"
                   " LEFT JOIN board_changes c ON c.version > $1 ORDER BY c.version");
    }

    int64_t snapshot(const std::function<void(const Row&)>& each) override {
        pqxx::work w(c_);
        // Needed before the first query: both reads then share one state, and no row is newer than
        // the version returned.
        w.exec("SET TRANSACTION ISOLATION LEVEL REPEATABLE READ, READ ONLY");
        const int64_t version = w.exec("SELECT v FROM board_version")[0][0].as<int64_t>();
        // A cursor, so that a million players never sit in one result.
        w.exec("DECLARE board NO SCROLL CURSOR FOR SELECT id, name, -ord, seq FROM players WHERE ord IS NOT NULL");
        for (;;) {
            pqxx::result page = w.exec("FETCH 20000 FROM board");
            Row row;
            for (const auto& r : page) {
                row.id = r[0].as<std::string>();
                row.name = r[1].as<std::string>();
                row.score = r[2].as<int64_t>();
                row.seq = r[3].as<int64_t>();
                each(row);
            }
            // A short page is the last; 40000 players take three fetches, the third empty.
            if (page.size() < 20000) break;
        }
        w.commit();
        return version;
    }

    ChangesSince since(int64_t version) override {
        pqxx::nontransaction t(c_);
        const pqxx::result res = t.exec_prepared("since", version);
        ChangesSince out;
        for (const auto& r : res) {
            out.latest = r[0].as<int64_t>();
            if (r[1].is_null()) continue;
            const int64_t v = r[1].as<int64_t>();
            // Rows arrive sorted by version, so comparing with the last batch is enough: versions
            // 7, 7, 9 make two batches.
            if (out.batches.empty() || out.batches.back().version != v) out.batches.push_back(BoardChange{v, {}});
            out.batches.back().rows.push_back(
                Row{r[2].as<std::string>(), r[3].as<std::string>(), r[4].as<int64_t>(), r[5].as<int64_t>(), 0});
        }
        return out;
    }

    // With v at 250 and `keep` 100, versions up to 150 go and 151 to 250 stay.
    void trim(int64_t keep) override {
        pqxx::nontransaction t(c_);
        t.exec_params("DELETE FROM board_changes WHERE version <= (SELECT v FROM board_version) - $1", keep);
    }

private:
    pqxx::connection c_;
};

}  // namespace

std::unique_ptr<ChangeLog> openPostgresChangeLog(const std::string& url) {
    return std::make_unique<PostgresChangeLog>(url);
}

}  // namespace server
