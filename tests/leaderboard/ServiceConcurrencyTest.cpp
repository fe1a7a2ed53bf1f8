// Many writes at once, as group commit meets them: submissions from many connections share
// batches, one player's submissions can land in the same batch, and each reply carries the rank
// its batch committed. Run over both stores (PostgreSQL with several writer connections) when
// the test cluster is there (GETAWAY_TEST_POSTGRES).
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <random>
#include <thread>
#include <tuple>
#include <vector>

#include <pqxx/pqxx>

#include "leaderboard/Service.h"

using lbtest::json;
using lbtest::Player;
using lbtest::Service;

namespace {

std::vector<std::string> storeArgs(const std::string& store, const lbtest::TempDir& dir) {
    std::vector<std::string> a = {"--data", (dir.path / "data").string(), "--unverified-forms", "--registrations-per-hour", "0", "--min-level-seconds", "0",
                                  "--player-rate", "0", "--address-rate", "0"};
    if (store == "postgres") {
        const char* cluster = std::getenv("GETAWAY_TEST_POSTGRES");
        const std::string name = "lb_c" + std::to_string(std::random_device{}()) + "_" + std::to_string(::getpid());
        pqxx::connection admin(std::string(cluster) + " dbname=postgres");
        pqxx::nontransaction(admin).exec("CREATE DATABASE " + admin.quote_name(name));
        a.insert(a.end(), {"--postgres", std::string(cluster) + " dbname=" + name, "--writers", "3"});
    }
    return a;
}

auto key(const json& row) {
    return std::make_tuple(row["w"].get<int>(), row["s"].get<std::string>() == "HARD", row["l"].get<int>());
}

class ConcurrentWrites : public ::testing::TestWithParam<std::string> {};

}  // namespace

TEST_P(ConcurrentWrites, EveryReplyAndTheBoardAgreeAfterWritesThatShareBatches) {
    if (GetParam() == "postgres" && !std::getenv("GETAWAY_TEST_POSTGRES"))
        GTEST_SKIP() << "no test cluster: scripts/test starts one and sets GETAWAY_TEST_POSTGRES";
    lbtest::TempDir dir;
    Service service(storeArgs(GetParam(), dir), dir.path / "requests.log");

    constexpr int kThreads = 12;
    const Player shared = service.join();
    std::vector<Player> own(kThreads);
    for (Player& p : own) p = service.join();
    std::atomic<int> sharedBest{-1};
    auto work = [&](int t) {
        std::mt19937 random{unsigned(t)};
        for (int i = 0; i < 20; ++i) {
            // The thread's own player climbs; the shared one gets a random level from everyone.
            const int level = int(random() % 21);
            lbtest::Reply mine = service.submit(own[t], lbtest::form("own" + std::to_string(t), i, "EASY", t % 3));
            lbtest::Reply theirs = service.submit(shared, lbtest::form("shared", level, "HARD", 5));
            if (mine.status != 200 || theirs.status != 200) {
                ADD_FAILURE() << mine.body << " / " << theirs.body;
                continue;
            }
            // A reply is the stored row as its batch committed it: never below what was sent, and
            // ranked with everything else that batch wrote.
            if (mine.parsed()["l"] != i) ADD_FAILURE() << mine.body << " after sending " << i;
            if (theirs.parsed()["l"].get<int>() < level) ADD_FAILURE() << theirs.body << " after sending " << level;
            if (theirs.parsed()["rank"] != 1) ADD_FAILURE() << theirs.body << ": five \"HARD\" sets done, above everyone";  // five "HARD" sets done: above everyone
            for (int best = sharedBest.load(); level > best && !sharedBest.compare_exchange_weak(best, level);) {
            }
        }
    };
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) threads.emplace_back(work, t);
    for (auto& t : threads) t.join();

    const json rows = service.get("/v1/top?limit=100").parsed()["rows"];
    ASSERT_EQ(rows.size(), std::size_t(kThreads + 1));
    EXPECT_EQ(rows[0]["id"], shared.id);
    EXPECT_EQ(rows[0]["l"], sharedBest.load());
    // Every rank is one more than the players strictly ahead, and the player's own answer says so too.
    for (const json& r : rows) {
        int64_t ahead = 0;
        for (const json& other : rows) ahead += key(other) > key(r);
        EXPECT_EQ(r["rank"], ahead + 1) << r.dump();
        EXPECT_EQ(service.get("/v1/players/" + r["id"].get<std::string>()).parsed(), r);
    }
}

INSTANTIATE_TEST_SUITE_P(Stores, ConcurrentWrites, ::testing::Values("sqlite", "postgres"),
                         [](const auto& info) { return info.param; });
