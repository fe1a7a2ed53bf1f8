// Two service instances over one PostgreSQL database agree on every rank, whichever of them took
// the write. The database comes from the test script's throwaway cluster
// (GETAWAY_TEST_POSTGRES, a libpq connection string); each test makes its own database in it.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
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
    std::vector<std::string> pg = {"--postgres", url, "--data", (dir.path / "pg").string(), "--unverified-forms", "--registrations-per-hour", "0"};
    std::vector<std::string> sqlite = {"--data", (dir.path / "sqlite").string(), "--unverified-forms", "--registrations-per-hour", "0"};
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
        std::vector<std::string> a = {"--postgres", url, "--data", (dir.path / data).string(), "--unverified-forms", "--registrations-per-hour", "0"};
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
    // Each instance follows the other's writes within a bound (it polls the change log).
    const auto start = std::chrono::steady_clock::now();
    while (a.get("/v1/top?limit=100").body != b.get("/v1/top?limit=100").body &&
           std::chrono::steady_clock::now() - start < std::chrono::seconds(5))
        std::this_thread::sleep_for(std::chrono::milliseconds(5));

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

TEST(ServicePostgres, TwoInstancesAgreeOnAPageWhileAThirdWrites) {
    const std::string url = freshDatabase();
    if (url.empty()) GTEST_SKIP() << "no test cluster: scripts/test starts one and sets GETAWAY_TEST_POSTGRES";
    lbtest::TempDir dir;
    auto args = [&](const char* data) {
        return std::vector<std::string>{"--postgres", url, "--data", (dir.path / data).string(), "--unverified-forms", "--registrations-per-hour", "0", "--min-level-seconds",
                                        "0", "--player-rate", "0", "--address-rate", "0"};
    };
    Service a(args("a"), dir.path / "a.log");
    Service b(args("b"), dir.path / "b.log");
    Service writer(args("c"), dir.path / "c.log");

    // The page: ten players far ahead. Below them others keep climbing through the sets while
    // the page is read, never reaching it: every read of the page, on either instance, gives
    // the same bytes, and the ranks on it never waver.
    for (int i = 0; i < 10; ++i) {
        Player p = writer.join();
        ASSERT_EQ(writer.submit(p, lbtest::form("top" + std::to_string(i), i, "HARD", 50)).status, 200);
    }
    std::vector<Player> climbers;
    for (int i = 0; i < 12; ++i) {
        climbers.push_back(writer.join());
        ASSERT_EQ(writer.submit(climbers.back(), lbtest::form("climber" + std::to_string(i), 0)).status, 200);
    }
    // The others follow the third within a bound: they start from the page it shows.
    {
        const std::string shown = writer.get("/v1/top?limit=10").body;
        const auto start = std::chrono::steady_clock::now();
        while ((a.get("/v1/top?limit=10").body != shown || b.get("/v1/top?limit=10").body != shown) &&
               std::chrono::steady_clock::now() - start < std::chrono::seconds(5))
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    std::atomic<bool> stop{false};
    std::atomic<int> writes{0};
    std::thread climbing([&] {
        for (int step = 12; !stop && step < 12 * 200; ++step) {
            const int i = step % int(climbers.size()), won = step / int(climbers.size());
            const int w = won / 40, l = won % 40 % 20, hard = won % 40 >= 20;
            if (writer.submit(climbers[i], lbtest::form("climber" + std::to_string(i), l, hard ? "HARD" : "EASY", w))
                    .status == 200)
                ++writes;
        }
    });
    const std::string page = a.get("/v1/top?limit=10").body;
    int differing = 0;
    for (int reads = 0; reads < 300 && writes < 12 * 200 - 12; ++reads) {
        std::string fromA, fromB;
        std::thread ta([&] { fromA = a.get("/v1/top?limit=10").body; });
        std::thread tb([&] { fromB = b.get("/v1/top?limit=10").body; });
        ta.join();
        tb.join();
        if (fromA != page || fromB != page) {
            ADD_FAILURE() << "read " << reads << " differs:\n" << page << "\n" << fromA << "\n" << fromB;
            if (++differing > 3) break;
        }
    }
    stop = true;
    climbing.join();
    EXPECT_GT(writes, 12) << "the third instance wrote while the page was read";

    // One write that does change the page, acknowledged by the third instance: the others
    // follow it within a bound (each polls the database's change log), in the same bytes.
    ASSERT_EQ(writer.submit(climbers[0], lbtest::form("climber0", 19, "HARD", 60)).status, 200);
    const std::string fromWriter = writer.get("/v1/top?limit=10").body;
    EXPECT_EQ(json::parse(fromWriter)["rows"][0]["n"], "climber0") << "the writer reads its own write at once";
    std::string afterA, afterB;
    const auto start = std::chrono::steady_clock::now();
    do {
        afterA = a.get("/v1/top?limit=10").body;
        afterB = b.get("/v1/top?limit=10").body;
    } while ((afterA != fromWriter || afterB != fromWriter) &&
             std::chrono::steady_clock::now() - start < std::chrono::seconds(5));
    EXPECT_EQ(afterA, fromWriter);
    EXPECT_EQ(afterB, fromWriter);
    EXPECT_EQ(json::parse(afterA)["rows"][0]["n"], "climber0");
    EXPECT_EQ(json::parse(afterA)["rows"][1]["rank"], 2);
}
