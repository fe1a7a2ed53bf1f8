// The daily board: only verified wins enter, ranked by fewest presses, then shortest time, then
// who was first; a player keeps their best; yesterday's board stays readable, older ones go.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "server/rank/DailyBoard.h"

namespace {

// The verifier's stand-in: a record "win" wins, anything else is lost with a reason.
server::DailyVerdict judge(int64_t, const std::string& record) {
    return record == "win" ? server::DailyVerdict{true, ""} : server::DailyVerdict{false, "the runners were caught"};
}

std::vector<std::string> order(const server::DailyBoard& b, int64_t day) {
    std::vector<std::string> ids;
    for (const auto& e : b.top(day, 100)) ids.push_back(e.playerId + "#" + std::to_string(e.place));
    return ids;
}

}  // namespace

TEST(DailyBoard, RanksVerifiedWinsByPressesThenTimeThenWhoWasFirst) {
    server::DailyBoard board(judge);
    std::string why;
    const int64_t d = 20823;
    struct Win {
        const char* id;
        int presses;
        int64_t ms;
    } wins[] = {{"slow", 4, 30000}, {"few", 3, 90000}, {"fast", 4, 12000}, {"tie", 4, 12000}};
    for (const Win& w : wins) ASSERT_TRUE(board.submit(d, d, w.id, w.id, w.presses, w.ms, "win", why)) << why;
    EXPECT_EQ(order(board, d), (std::vector<std::string>{"few#1", "fast#2", "tie#3", "slow#4"}));

    EXPECT_FALSE(board.submit(d, d, "cheat", "cheat", 1, 1000, "lost run", why));
    EXPECT_EQ(why, "the runners were caught");
    EXPECT_FALSE(board.entryOf(d, "cheat")) << "an unverified win never enters";

    // A worse win later keeps the best; a better one moves the player up.
    ASSERT_TRUE(board.submit(d, d, "few", "few", 5, 1000, "win", why));
    EXPECT_EQ(board.entryOf(d, "few")->presses, 3);
    ASSERT_TRUE(board.submit(d, d, "slow", "slow", 2, 50000, "win", why));
    EXPECT_EQ(order(board, d), (std::vector<std::string>{"slow#1", "few#2", "fast#3", "tie#4"}));
}

TEST(DailyBoard, KeepsYesterdaysBoardReadableAndTakesWinsOnTheirOwnDayOnly) {
    server::DailyBoard board(judge);
    std::string why;
    ASSERT_TRUE(board.submit(100, 100, "a", "a", 3, 5000, "win", why));
    EXPECT_FALSE(board.submit(101, 100, "b", "b", 3, 5000, "win", why)) << "yesterday's board takes no more wins";
    ASSERT_TRUE(board.submit(101, 101, "b", "b", 3, 5000, "win", why));
    EXPECT_EQ(order(board, 100), std::vector<std::string>{"a#1"}) << "yesterday's board is still there";
    EXPECT_EQ(order(board, 101), std::vector<std::string>{"b#1"});
    ASSERT_TRUE(board.submit(102, 102, "c", "c", 3, 5000, "win", why));
    EXPECT_TRUE(board.top(100, 10).empty()) << "the day before yesterday is let go";
    EXPECT_EQ(order(board, 101), std::vector<std::string>{"b#1"});
    EXPECT_FALSE(board.submit(102, 102, "d", "d", 0, 5000, "win", why)) << "no press, no win";
}
