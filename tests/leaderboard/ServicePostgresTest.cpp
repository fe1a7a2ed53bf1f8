// Two service instances over one PostgreSQL database agree on every rank, whichever of them took
// the write. The database comes from the test script's throwaway cluster
// (GETAWAY_TEST_POSTGRES, a libpq connection string); each test makes its own database in it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <thread>
#include <vector>

#include <pqxx/pqxx>

#include "leaderboard/Service.h"

using lbtest::json;
using lbtest::Player;
using lbtest::Service;

namespace {

/// A fresh database in the test cluster; its connection string, or "" without a cluster.
std::string freshDatabase() {
    const char* cluster = std::getenv("GETAWAY_TEST_POSTGRES");
    if (!cluster || !*cluster) return "";
    const std::string name = "lb_" + std::to_string(std::random_device{}()) + "_" + std::to_string(::getpid());
    pqxx::connection admin(std::string(cluster) + " dbname=postgres");
    pqxx::nontransaction(admin).exec("CREATE DATABASE " + admin.quote_name(name));
    return std::string(cluster) + " dbname=" + name;
}

}  // namespace

TEST(ServicePostgres, SeedsTheSamePlayersAsTheEmbeddedStore) {
    const std::string url = freshDatabase();
    if (url.empty()) GTEST_SKIP() << "no test cluster: scripts/test starts one and sets GETAWAY_TEST_POSTGRES";
    lbtest::TempDir dir;
    const std::vector<std::string> common = {"--seed-players", "300", "--min-level-seconds", "0"};
    std::vector<std::string> pg = {"--postgres", url, "--data", (dir.path / "pg").string()};
    std::vector<std::string> sqlite = {"--data", (dir.path / "sqlite").string()};
    pg.insert(pg.end(), common.begin(), common.end());
    sqlite.insert(sqlite.end(), common.begin(), common.end());
    Service a(pg, dir.path / "pg.log");
    Service b(sqlite, dir.path / "sqlite.log");
    EXPECT_EQ(a.get("/v1/top?limit=100").body, b.get("/v1/top?limit=100").body);
    const Player seven{"0000000000000007", std::string(63, '0') + "7"};
    EXPECT_EQ(a.submit(seven, lbtest::form("seven", 20, "HARD", 60)).status, 200);
}

TEST(ServicePostgres, TwoInstancesOverOneDatabaseAgreeOnRanks) {
    const std::string url = freshDatabase();
    if (url.empty()) GTEST_SKIP() << "no test cluster: scripts/test starts one and sets GETAWAY_TEST_POSTGRES";
    lbtest::TempDir dir;
    const std::vector<std::string> limits = {"--min-level-seconds", "0", "--player-rate", "0", "--address-rate", "0"};
    auto args = [&](const char* data) {
        std::vector<std::string> a = {"--postgres", url, "--data", (dir.path / data).string()};
        a.insert(a.end(), limits.begin(), limits.end());
        return a;
    };
    Service a(args("a"), dir.path / "a.log");
    Service b(args("b"), dir.path / "b.log");

    // Players register on either instance and submit on the other, from two threads at once.
    constexpr int kEach = 30;
    std::vector<Player> players(2 * kEach);
    auto work = [&](int from, const Service& first, const Service& second) {
        for (int i = from; i < from + kEach; ++i) {
            players[i] = first.join();
            EXPECT_EQ(second.submit(players[i], lbtest::form("p" + std::to_string(i), i % 7)).status, 200);
            EXPECT_EQ(first.submit(players[i], lbtest::form("p" + std::to_string(i), i % 11)).status, 200);
        }
    };
    std::thread t1(work, 0, std::cref(a), std::cref(b));
    std::thread t2(work, kEach, std::cref(b), std::cref(a));
    t1.join();
    t2.join();

    const json topA = a.get("/v1/top?limit=100").parsed()["rows"];
    EXPECT_EQ(b.get("/v1/top?limit=100").parsed()["rows"], topA);
    ASSERT_EQ(topA.size(), players.size());
    // Ranks count the players above: equal progress, equal rank.
    int64_t expected = 1;
    for (std::size_t i = 0; i < topA.size(); ++i) {
        if (i > 0 && topA[i]["l"] != topA[i - 1]["l"]) expected = int64_t(i) + 1;
        EXPECT_EQ(topA[i]["rank"], expected) << i;
    }
    for (std::size_t i = 0; i < players.size(); ++i) {
        const Player& p = players[i];
        const json rowA = a.get("/v1/players/" + p.id).parsed();
        // The second submission never lowers what the first one stored.
        EXPECT_EQ(rowA["l"], std::max(int(i % 7), int(i % 11))) << i;
        EXPECT_EQ(b.get("/v1/players/" + p.id).parsed(), rowA);
        EXPECT_EQ(b.get("/v1/players/" + p.id + "/around?above=2&below=2").body,
                  a.get("/v1/players/" + p.id + "/around?above=2&below=2").body);
    }
}
