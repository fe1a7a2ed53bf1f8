// The rank index in memory answers exactly what the store's own queries answer: every page in
// both directions, every player's row and rank, after writes that move players between scores
// and rename them, and again after the index is rebuilt from the store at a restart.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "server/rank/RankIndex.h"
#include "server/store/Store.h"

namespace {

namespace fs = std::filesystem;

std::string idOf(int i) {
    char id[17];
    std::snprintf(id, sizeof id, "%016x", i * 7919 + 3);
    return id;
}

/// Every row of the board, paged forwards by `limit`.
std::vector<std::string> wholeBoard(server::Reader& r, int limit) {
    std::vector<std::string> out;
    std::optional<server::Cursor> at;
    for (;;) {
        auto page = r.after(at, limit);
        for (const auto& row : page)
            out.push_back(std::to_string(row.rank) + " " + row.id + " " + row.name + " " + std::to_string(row.score) +
                          "." + std::to_string(row.seq));
        if (int(page.size()) < limit) return out;
        at = server::Cursor{page.back().score, page.back().seq};
    }
}

void expectSame(server::Reader& index, server::Reader& store, int players) {
    EXPECT_EQ(index.rankedPlayers(), store.rankedPlayers());
    for (int limit : {1, 7, 100}) EXPECT_EQ(wholeBoard(index, limit), wholeBoard(store, limit)) << limit;
    for (int i = 0; i < players; ++i) {
        const auto a = index.player(idOf(i)), b = store.player(idOf(i));
        ASSERT_EQ(a.has_value(), b.has_value()) << i;
        if (!a) continue;
        EXPECT_EQ(a->rank, b->rank) << i;
        EXPECT_EQ(a->name, b->name) << i;
        const server::Cursor at{a->score, a->seq};
        for (int n : {0, 1, 5, 60}) {
            auto up = index.before(at, n), upStore = store.before(at, n);
            ASSERT_EQ(up.size(), upStore.size()) << i << " above " << n;
            for (std::size_t k = 0; k < up.size(); ++k) {
                EXPECT_EQ(up[k].id, upStore[k].id);
                EXPECT_EQ(up[k].rank, upStore[k].rank);
            }
        }
    }
}

}  // namespace

TEST(RankIndex, AnswersAsTheStoreDoesAfterEveryKindOfWrite) {
    const fs::path dir = fs::temp_directory_path() / ("getaway-rank-index-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string file = (dir / "board.sqlite3").string();
    constexpr int kPlayers = 150;
    std::mt19937 random(7);
    {
        auto store = server::withRankIndex(server::openSqliteStore(file));
        // A few unranked players, who must not appear anywhere.
        for (int i = 0; i < kPlayers; ++i)
            store->writeBatch(0, {}, [&](server::WriteTxn& t) { t.insertPlayer(idOf(i), "hash", 0); });
        for (int round = 0; round < 6; ++round) {
            std::vector<std::string> ids;
            store->writeBatch(0, {}, [&](server::WriteTxn& t) {
                for (int k = 0; k < 40; ++k) {
                    const int i = int(random() % (kPlayers - 10));  // the last ten stay unranked
                    auto p = t.playerForUpdate(idOf(i));
                    ASSERT_TRUE(p);
                    const int64_t score = int64_t(random() % 40);  // few scores: many ties
                    if (random() % 3 == 0) t.setName(idOf(i), "n" + std::to_string(random() % 1000));
                    if (!p->ranked || score > p->score)
                        t.setScore(idOf(i), p->ranked ? std::optional<int64_t>(p->score) : std::nullopt, score, 0);
                }
            });
            auto fromIndex = store->openReader();
            auto fromStore = server::openSqliteStore(file)->openReader();
            expectSame(*fromIndex, *fromStore, kPlayers);
        }
    }
    // A restart builds the index from the store.
    auto again = server::withRankIndex(server::openSqliteStore(file));
    auto fromIndex = again->openReader();
    auto plain = server::openSqliteStore(file);
    auto fromStore = plain->openReader();
    expectSame(*fromIndex, *fromStore, kPlayers);
    EXPECT_FALSE(fromIndex->player(idOf(kPlayers - 1))) << "never ranked";
    fs::remove_all(dir);
}
