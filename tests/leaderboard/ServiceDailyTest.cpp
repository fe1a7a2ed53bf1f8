// The daily board over the real service: a daily win enters the day's board only once the
// verifiers have played its record on the level the service makes for its date, it counts on
// its own UTC day only, and the board is kept in the store across a restart. The ranking itself
// (fewest presses, then shortest time, then first) is held to in the store's own test below.
#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <cstdlib>
#include <string>
#include <thread>
#include <unistd.h>

#include <pqxx/pqxx>

#include "common/daily/DailyDate.h"
#include "leaderboard/Service.h"
#include "leaderboard/SolverRecords.h"
#include "server/store/VerifyQueue.h"

using lbtest::json;
using lbtest::Player;
using lbtest::Reply;
using lbtest::Service;

namespace {

std::vector<std::string> args(const lbtest::TempDir& dir) {
    return {"--data", (dir.path / "data").string(), "--player-rate", "0", "--address-rate", "0",
            "--registrations-per-hour", "0", "--min-level-seconds", "0"};
}

json formWith(const std::string& name, const replay::WinRecord& record) {
    json form = lbtest::form(name, 0);
    form["records"] = json::array({json::parse(lbtest::recordText(record))});
    return form;
}

/// The record's status once it is no longer pending (or the time is up).
json settled(const Service& service, const Player& p, const std::string& id) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    for (;;) {
        const Reply r = service.request("GET", "/v1/players/" + p.id + "/records", "", p.token);
        const json answer = r.status == 200 ? r.parsed() : json::object();
        if (answer.contains("records"))
            for (const json& rec : answer["records"])
                if (rec["id"] == id && rec["status"] != "pending") return rec;
        if (std::chrono::steady_clock::now() > until) return json::object();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

int presses(const replay::WinRecord& r) {
    int n = 0;
    for (const auto& f : r.frames)
        for (const auto& e : f.events) n += e.kind == replay::PointerInput::Kind::Press ? 1 : 0;
    return n;
}

}  // namespace

TEST(ServiceDaily, AVerifiedWinOfTheDayRanksAndStaysAcrossARestartWhileOthersAreRefused) {
    const int64_t today = getaway::daily::todayUtc();
    const std::string date = getaway::daily::formatDate(today);
    const replay::WinRecord won = lbtest::dailySolverRecord(today, "00000000000da001");
    lbtest::TempDir dir;
    std::string annId;
    {
        Service service(args(dir), dir.path / "requests.log");
        const Player ann = service.join();
        annId = ann.id;
        // Nothing on the board before a record is played.
        EXPECT_EQ(service.get("/v1/daily/" + date + "/top").parsed()["rows"].size(), 0u);
        ASSERT_EQ(service.submit(ann, formWith("Ann", won)).status, 200);
        const json status = settled(service, ann, won.id);
        EXPECT_EQ(status["status"], "accepted") << status;

        // A record cut before its win, and yesterday's win sent today, are refused and rank nothing.
        const Player bob = service.join();
        replay::WinRecord cut = won;
        cut.id = "00000000000da002";
        cut.frames.resize(cut.frames.size() - 60);
        ASSERT_EQ(service.submit(bob, formWith("Bob", cut)).status, 200);
        EXPECT_EQ(settled(service, bob, cut.id)["reason"], "lost");
        const Player cat = service.join();
        const replay::WinRecord yesterday = lbtest::dailySolverRecord(today - 1, "00000000000da003");
        ASSERT_EQ(service.submit(cat, formWith("Cat", yesterday)).status, 200);
        const json late = settled(service, cat, yesterday.id);
        EXPECT_EQ(late["reason"], "other_day") << late;

        const Reply top = service.get("/v1/daily/" + date + "/top");
        ASSERT_EQ(top.status, 200) << top.body;
        EXPECT_EQ(top.parsed()["date"], date);
        ASSERT_EQ(top.parsed()["rows"].size(), 1u) << top.body;
        const json row = top.parsed()["rows"][0];
        EXPECT_EQ(row["id"], ann.id);
        EXPECT_EQ(row["name"], "Ann");
        EXPECT_EQ(row["place"], 1);
        EXPECT_EQ(row["presses"], presses(won));
        EXPECT_EQ(row["ms"], int64_t(won.frames.size()) * 1000 / 60) << "the record's own game time";
        EXPECT_EQ(service.get("/v1/daily/" + date + "/players/" + bob.id).status, 404);
        EXPECT_EQ(service.get("/v1/daily/" + getaway::daily::formatDate(today - 1) + "/players/" + cat.id).status, 404);
    }
    Service again(args(dir), dir.path / "requests-2.log");
    const Reply mine = again.get("/v1/daily/" + date + "/players/" + annId);
    ASSERT_EQ(mine.status, 200) << mine.body;
    EXPECT_EQ(mine.parsed()["place"], 1);
    EXPECT_EQ(mine.parsed()["presses"], presses(won));
}

TEST(ServiceDaily, AskedForADayThatIsNoneOrAPlaceThatIsNoneSaysSo) {
    lbtest::TempDir dir;
    Service service(args(dir), dir.path / "requests.log");
    for (const char* target : {"/v1/daily/2027-02-30/top", "/v1/daily/yesterday/top", "/v1/daily/2027-01-05/bottom",
                               "/v1/daily/2027-01-05/players/%2e%2e", "/v1/daily/2027-01-05"})
        EXPECT_EQ(service.get(target).status, 404) << target;
    EXPECT_EQ(service.get("/v1/daily/2027-01-05/top?limit=0").status, 400);
    EXPECT_EQ(service.get("/v1/daily/2027-01-05/top?page=2").status, 400);
    const Reply empty = service.get("/v1/daily/2027-01-05/top?limit=3");
    ASSERT_EQ(empty.status, 200);
    EXPECT_EQ(empty.parsed()["rows"], json::array());
}

namespace {

/// Enters daily wins straight through a queue: each record added, claimed and finished as a daily.
void enter(server::VerifyQueue& q, const std::string& prefix, const std::string& player, const std::string& recordId, int64_t day, int presses,
           int64_t ms) {
    q.add(prefix + player, {server::NewRecord{recordId, "{}"}}, 1000);
    const auto claimed = q.claim("t", 1, 2000, 60000);
    ASSERT_EQ(claimed.size(), 1u);
    EXPECT_TRUE(q.finishDaily(claimed[0].key, "t", day, presses, ms));
    EXPECT_FALSE(q.finishDaily(claimed[0].key, "t", day, 1, 1)) << "a record finishes once";
}

void ranksByPressesThenTimeThenFirst(server::VerifyQueue& q, int64_t day, const std::string& prefix = "") {
    enter(q, prefix, "p-slow", "r1", day, 3, 9000);
    enter(q, prefix, "p-fast", "r2", day, 3, 4000);
    enter(q, prefix, "p-few", "r3", day, 2, 20000);
    enter(q, prefix, "p-tie", "r4", day, 3, 4000);  // as fast as p-fast, later
    // A worse win keeps the better entry; a better one replaces it.
    enter(q, prefix, "p-few", "r5", day, 4, 100);
    enter(q, prefix, "p-slow", "r6", day, 3, 5000);
    enter(q, prefix, "p-other-day", "r7", day + 1, 1, 1);
    const auto top = q.dailyTop(day, 10);
    std::vector<std::string> order;
    for (const auto& r : top) order.push_back(r.player.substr(prefix.size()) + ":" + std::to_string(r.place));
    EXPECT_EQ(order, (std::vector<std::string>{"p-few:1", "p-fast:2", "p-tie:3", "p-slow:4"}));
    ASSERT_EQ(top.size(), 4u);
    EXPECT_EQ(top[3].milliseconds, 5000);
    EXPECT_EQ(q.dailyTop(day, 2).size(), 2u);
    const auto tie = q.dailyEntry(day, prefix + "p-tie");
    ASSERT_TRUE(tie);
    EXPECT_EQ(tie->place, 3);
    EXPECT_FALSE(q.dailyEntry(day, prefix + "p-other-day"));
    EXPECT_FALSE(q.dailyEntry(day, "nobody"));
}

}  // namespace

TEST(DailyStore, RanksByPressesThenTimeThenFirstAndKeepsEachPlayersBest) {
    lbtest::TempDir dir;
    const std::string file = (dir.path / "board.sqlite3").string();
    {
        auto q = server::openSqliteVerifyQueue(file);
        ranksByPressesThenTimeThenFirst(*q, 20823);
    }
    auto reopened = server::openSqliteVerifyQueue(file);
    EXPECT_EQ(reopened->dailyTop(20823, 10).size(), 4u) << "kept in the file";
}

TEST(DailyStore, RanksTheSameInPostgres) {
    const char* cluster = std::getenv("GETAWAY_TEST_POSTGRES");
    if (!cluster || !*cluster) GTEST_SKIP() << "no test cluster: scripts/test starts one and sets GETAWAY_TEST_POSTGRES";
    // A database of its own: the throwaway cluster outlives one test program.
    const std::string name = "lbd_" + std::to_string(std::random_device{}()) + "_" + std::to_string(::getpid());
    {
        pqxx::connection admin(std::string(cluster) + " dbname=postgres");
        pqxx::nontransaction(admin).exec("CREATE DATABASE " + admin.quote_name(name));
    }
    const std::string url = std::string(cluster) + " dbname=" + name;
    {
        auto q = server::openPostgresVerifyQueue(url);
        ranksByPressesThenTimeThenFirst(*q, 20823);
    }
    EXPECT_EQ(server::openPostgresVerifyQueue(url)->dailyTop(20823, 10).size(), 4u) << "kept in the database";
}
