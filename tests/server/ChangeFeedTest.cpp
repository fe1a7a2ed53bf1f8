// Instances over one PostgreSQL database, each with the board in memory, follow one another's
// writes through the database's change log: the writer reads its own write at once, the others
// within a bound, a batch reaches readers whole (never half of it), and a change the log holds
// no rows for (seeding in bulk) makes every instance read the board again. The database comes
// from the test script's throwaway cluster (GETAWAY_TEST_POSTGRES).
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <pqxx/pqxx>

#include "server/rank/ChangeFeed.h"
#include "server/store/Store.h"

namespace {

using Clock = std::chrono::steady_clock;
// Generous: the machine the tests run on may be loaded; the feed polls every few milliseconds.
constexpr auto kBound = std::chrono::seconds(5);

std::string freshDatabase() {
    const char* cluster = std::getenv("GETAWAY_TEST_POSTGRES");
    if (!cluster || !*cluster) return "";
    const std::string name = "feed_" + std::to_string(std::random_device{}()) + "_" + std::to_string(::getpid());
    pqxx::connection admin(std::string(cluster) + " dbname=postgres");
    pqxx::nontransaction(admin).exec("CREATE DATABASE " + admin.quote_name(name));
    return std::string(cluster) + " dbname=" + name;
}

std::string idOf(int i) {
    char id[17];
    std::snprintf(id, sizeof id, "%016x", 0x5000 + i);
    return id;
}

std::unique_ptr<server::Store> instance(const std::string& url) {
    return server::withSharedRankIndex(server::openPostgresStore(url, 2));
}

void registerPlayers(server::Store& store, int n) {
    store.writeBatch(0, {}, [n](server::WriteTxn& txn) {
        for (int i = 0; i < n; ++i) txn.insertPlayer(idOf(i), "hash", 0);
    });
}

/// One batch: players [from, from + n) move to `score` (and are named after it).
void moveTogether(server::Store& store, int from, int n, int64_t score) {
    std::vector<std::string> ids;
    for (int i = from; i < from + n; ++i) ids.push_back(idOf(i));
    store.writeBatch(0, ids, [&](server::WriteTxn& txn) {
        for (const std::string& id : ids) {
            const auto p = txn.playerForUpdate(id);
            ASSERT_TRUE(p.has_value());
            txn.setName(id, "at" + std::to_string(score));
            txn.setScore(id, p->ranked ? std::optional<int64_t>(p->score) : std::nullopt, score, 1);
        }
    });
}

#define NEED_CLUSTER(url) \
    if ((url).empty()) GTEST_SKIP() << "no test cluster: scripts/test starts one and sets GETAWAY_TEST_POSTGRES"

}  // namespace

TEST(ChangeFeed, TheWriterReadsItsWriteAtOnceAndAnotherInstanceWithinABound) {
    const std::string url = freshDatabase();
    NEED_CLUSTER(url);
    auto a = instance(url), b = instance(url);
    registerPlayers(*a, 3);
    auto readA = a->openReader(), readB = b->openReader();
    for (int64_t score : {5, 9, 70}) {
        moveTogether(*a, 1, 1, score);
        const auto mine = readA->player(idOf(1));
        ASSERT_TRUE(mine.has_value());
        EXPECT_EQ(mine->score, score);
        EXPECT_EQ(mine->name, "at" + std::to_string(score));
        const auto start = Clock::now();
        std::optional<server::Row> seen;
        while (Clock::now() - start < kBound && (!(seen = readB->player(idOf(1))) || seen->score != score))
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_TRUE(seen.has_value()) << "the other instance never saw the write";
        EXPECT_EQ(seen->score, score);
        EXPECT_EQ(seen->seq, mine->seq);
        EXPECT_EQ(seen->name, mine->name);
    }
    EXPECT_EQ(readB->rankedPlayers(), 1);
    // An instance started later starts from what is stored.
    auto c = instance(url);
    EXPECT_EQ(c->openReader()->player(idOf(1))->score, 70);
}

TEST(ChangeFeed, ReadersOnTwoInstancesNeverSeeHalfABatchWhileAThirdWrites) {
    const std::string url = freshDatabase();
    NEED_CLUSTER(url);
    constexpr int kGroup = 20, kBelow = 5, kSteps = 150;
    auto a = instance(url), b = instance(url), writer = instance(url);
    registerPlayers(*writer, kGroup + kBelow);
    moveTogether(*writer, kGroup, kBelow, 1);
    moveTogether(*writer, 0, kGroup, 2);
    // Both readers' instances have the starting board before the writes begin.
    for (server::Store* s : {a.get(), b.get()}) {
        auto r = s->openReader();
        const auto start = Clock::now();
        while (Clock::now() - start < kBound && r->rankedPlayers() != kGroup + kBelow)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_EQ(r->rankedPlayers(), kGroup + kBelow);
    }

    std::atomic<bool> done{false};
    std::thread writing([&] {
        for (int64_t score = 3; score < 3 + kSteps; ++score) moveTogether(*writer, 0, kGroup, score);
        done = true;
    });
    // Each batch moves the whole group at once: every page shows it at one score, ahead of the
    // others, ranked 1, with the others ranked right behind it; and a reader never goes back.
    auto check = [&](server::Store& store, int* reads) {
        auto r = store.openReader();
        int64_t last = 0;
        while (!done) {
            const auto page = r->after(std::nullopt, kGroup + kBelow);
            ASSERT_EQ(int(page.size()), kGroup + kBelow);
            const int64_t score = page[0].score;
            for (int i = 0; i < kGroup; ++i) {
                ASSERT_EQ(page[std::size_t(i)].score, score) << "half a batch at row " << i;
                ASSERT_EQ(page[std::size_t(i)].rank, 1);
                ASSERT_EQ(page[std::size_t(i)].name, "at" + std::to_string(score));
            }
            for (int i = kGroup; i < kGroup + kBelow; ++i) ASSERT_EQ(page[std::size_t(i)].rank, kGroup + 1);
            ASSERT_GE(score, last) << "the board went back";
            last = score;
            ++*reads;
        }
    };
    int readsA = 0, readsB = 0;
    std::thread ta(check, std::ref(*a), &readsA), tb(check, std::ref(*b), &readsB);
    writing.join();
    ta.join();
    tb.join();
    EXPECT_GT(readsA, 0);
    EXPECT_GT(readsB, 0);
    // Afterwards both agree on the whole board.
    const auto start = Clock::now();
    while (Clock::now() - start < kBound && a->openReader()->player(idOf(0))->score != 2 + kSteps)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    auto ra = a->openReader(), rb = b->openReader();
    while (Clock::now() - start < kBound && rb->player(idOf(0))->score != 2 + kSteps)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const auto pageA = ra->after(std::nullopt, 100), pageB = rb->after(std::nullopt, 100);
    ASSERT_EQ(pageA.size(), pageB.size());
    for (std::size_t i = 0; i < pageA.size(); ++i) {
        EXPECT_EQ(pageA[i].id, pageB[i].id) << i;
        EXPECT_EQ(pageA[i].score, 2 + (i < kGroup ? kSteps : -1)) << i;
        EXPECT_EQ(pageA[i].rank, pageB[i].rank) << i;
    }
}

TEST(ChangeFeed, AChangeWithoutRowsMakesEveryInstanceReadTheBoardAgain) {
    const std::string url = freshDatabase();
    NEED_CLUSTER(url);
    auto following = instance(url);
    auto r = following->openReader();
    EXPECT_EQ(r->rankedPlayers(), 0);
    // Seeding writes the players in bulk, past the log.
    ASSERT_TRUE(server::openPostgresStore(url, 1)->seedSynthetic(300));
    const auto start = Clock::now();
    while (Clock::now() - start < kBound && r->rankedPlayers() != 300)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(r->rankedPlayers(), 300);
    const auto plain = server::openPostgresStore(url, 1)->openReader();
    const auto fromIndex = r->after(std::nullopt, 300), fromSql = plain->after(std::nullopt, 300);
    ASSERT_EQ(fromIndex.size(), fromSql.size());
    for (std::size_t i = 0; i < fromIndex.size(); ++i) {
        EXPECT_EQ(fromIndex[i].id, fromSql[i].id) << i;
        EXPECT_EQ(fromIndex[i].rank, fromSql[i].rank) << i;
    }
}
