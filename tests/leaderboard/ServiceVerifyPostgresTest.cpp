// Several instances over one PostgreSQL database share the records waiting to be played again:
// each record is played and counted once, whichever instance took it in, and the records an
// instance held when it was killed are finished by another once their claims run out. The
// database comes from the test script's throwaway cluster (GETAWAY_TEST_POSTGRES).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <random>
#include <thread>

#include <pqxx/pqxx>

#include "leaderboard/Service.h"
#include "leaderboard/SolverRecords.h"

using lbtest::json;
using lbtest::Player;
using lbtest::Reply;
using lbtest::Service;

namespace {

std::string freshDatabase() {
    const char* cluster = std::getenv("GETAWAY_TEST_POSTGRES");
    if (!cluster || !*cluster) return "";
    const std::string name = "lbv_" + std::to_string(std::random_device{}()) + "_" + std::to_string(::getpid());
    pqxx::connection admin(std::string(cluster) + " dbname=postgres");
    pqxx::nontransaction(admin).exec("CREATE DATABASE " + admin.quote_name(name));
    return std::string(cluster) + " dbname=" + name;
}

json formWithWin(const std::string& recordId) {
    json form = lbtest::form("Ann", 1);
    form["records"] = json::array(
        {json::parse(lbtest::recordText(lbtest::solverRecord(leaderboard::LevelSet::Easy, 0, recordId)))});
    return form;
}

/// Waits until no record is pending in the database; false when the time ran out.
bool allSettled(const std::string& url, std::chrono::seconds patience = std::chrono::seconds(90)) {
    pqxx::connection c(url);
    const auto until = std::chrono::steady_clock::now() + patience;
    while (std::chrono::steady_clock::now() < until) {
        pqxx::nontransaction t(c);
        if (t.exec("SELECT count(*) FROM waiting_records WHERE status = 'pending'")[0][0].as<int>() == 0) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

}  // namespace

TEST(ServiceVerifyPostgres, InstancesShareTheWaitingRecordsAndFinishWhatAKilledOneHeld) {
    const std::string url = freshDatabase();
    if (url.empty()) GTEST_SKIP() << "no test cluster: scripts/test starts one and sets GETAWAY_TEST_POSTGRES";
    lbtest::TempDir dir;
    auto args = [&](const char* data, const char* delayMs) {
        return std::vector<std::string>{"--postgres", url, "--data", (dir.path / data).string(), "--player-rate", "0",
                                        "--address-rate", "0", "--registrations-per-hour", "0", "--min-level-seconds",
                                        "0", "--verify-lease-ms", "3000", "--verify-delay-ms", delayMs};
    };
    std::vector<Player> players;
    {
        // Records taken in by both instances, played by whichever claims them first.
        Service a(args("a", "50"), dir.path / "a.log");
        Service b(args("b", "50"), dir.path / "b.log");
        for (int i = 0; i < 8; ++i) {
            const Service& in = i % 2 ? b : a;
            Player p = in.join();
            const Reply r = in.submit(p, formWithWin("00000000000001" + std::to_string(10 + i)));
            ASSERT_EQ(r.status, 200) << r.body;
            players.push_back(p);
        }
        ASSERT_TRUE(allSettled(url));
        for (const Player& p : players) EXPECT_EQ(a.get("/v1/players/" + p.id).parsed()["l"], 1);
    }
    pqxx::connection db(url);
    {
        pqxx::nontransaction t(db);
        const pqxx::row counts =
            t.exec("SELECT count(*), min(verdicts), max(verdicts), count(*) FILTER (WHERE status = 'accepted'),"
                   " max(claims) FROM waiting_records")[0];
        EXPECT_EQ(counts[0].as<int>(), 8);
        EXPECT_EQ(counts[1].as<int>(), 1);
        EXPECT_EQ(counts[2].as<int>(), 1);
        EXPECT_EQ(counts[3].as<int>(), 8);
        // With no instance dying, no record was even claimed twice.
        EXPECT_EQ(counts[4].as<int>(), 1);
    }

    // An instance that plays slowly is killed while it holds records; another finishes them.
    std::vector<Player> late;
    {
        Service slow(args("slow", "4000"), dir.path / "slow.log");
        for (int i = 0; i < 3; ++i) {
            Player p = slow.join();
            const Reply r = slow.submit(p, formWithWin("00000000000002" + std::to_string(10 + i)));
            ASSERT_EQ(r.status, 200) << r.body;
            late.push_back(p);
        }
        bool held = false;
        for (int i = 0; i < 100 && !held; ++i) {
            pqxx::nontransaction t(db);
            held = t.exec("SELECT count(*) FROM waiting_records WHERE status = 'pending' AND owner <> ''")[0][0]
                       .as<int>() > 0;
            if (!held) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        ASSERT_TRUE(held) << "the slow instance claimed nothing";
        slow.kill9();
    }
    Service survivor(args("survivor", "0"), dir.path / "survivor.log");
    ASSERT_TRUE(allSettled(url));
    for (const Player& p : late) EXPECT_EQ(survivor.get("/v1/players/" + p.id).parsed()["l"], 1);
    pqxx::nontransaction t(db);
    const pqxx::row counts = t.exec(
        "SELECT count(*), min(verdicts), max(verdicts), max(claims), count(*) FILTER (WHERE status = 'accepted')"
        " FROM waiting_records WHERE record_id LIKE '00000000000002%'")[0];
    EXPECT_EQ(counts[0].as<int>(), 3);
    EXPECT_EQ(counts[1].as<int>(), 1);
    EXPECT_EQ(counts[2].as<int>(), 1);
    EXPECT_GE(counts[3].as<int>(), 2) << "no record was claimed again after the kill";
    EXPECT_EQ(counts[4].as<int>(), 3);
}
