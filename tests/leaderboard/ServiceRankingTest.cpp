// The service's board as players meet it: registering, submitting progress, their rank, the
// top rows page by page in both directions, and the rows around them. Ties share a rank and are
// listed by who reached the progress first; a submission never lowers a player's progress.
#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "leaderboard/Service.h"

using lbtest::json;
using lbtest::Player;
using lbtest::Service;

namespace {

/// A service with no rate limits, so a test may submit as fast as it likes.
struct Unlimited : ::testing::Test {
    lbtest::TempDir dir;
    Service service{{"--data", (dir.path / "data").string(), "--unverified-forms", "--registrations-per-hour", "0", "--min-level-seconds", "0", "--player-rate", "0",
                     "--address-rate", "0"},
                    dir.path / "requests.log"};

    Player join(const std::string& name, int l, const char* s = "EASY", int w = 0) {
        Player p = service.join();
        EXPECT_EQ(service.submit(p, lbtest::form(name, l, s, w)).status, 200) << name;
        return p;
    }
    /// The names of a list of rows with their ranks, as "rank:name".
    static std::vector<std::string> ranked(const json& rows) {
        std::vector<std::string> out;
        for (const json& r : rows) out.push_back(std::to_string(r["rank"].get<int>()) + ":" + r["n"].get<std::string>());
        return out;
    }
};

using Strings = std::vector<std::string>;

/// A submission's answer: the row, the place it confirms and the answers for its records (none).
json answered(json row) {
    row["confirmed"] = {{"l", row["l"]}, {"s", row["s"]}, {"w", row["w"]}};
    row["records"] = json::array();
    return row;
}

}  // namespace

TEST_F(Unlimited, ARegisteredPlayerSubmitsAndReadsTheirRank) {
    Player p = service.join();
    EXPECT_EQ(p.id.size(), 16u);
    EXPECT_EQ(p.token.size(), 64u);
    EXPECT_EQ(service.get("/v1/players/" + p.id).status, 404) << "not on the board before a submission";

    lbtest::Reply r = service.submit(p, lbtest::form("Ann", 7));
    ASSERT_EQ(r.status, 200) << r.body;
    const json row = {{"rank", 1}, {"id", p.id}, {"n", "Ann"}, {"l", 7}, {"s", "EASY"}, {"w", 0}, {"won", 7}};
    EXPECT_EQ(r.parsed(), answered(row));
    EXPECT_EQ(service.get("/v1/players/" + p.id).parsed(), row);

    // Each registration is a new player with its own credentials.
    Player q = service.join();
    EXPECT_NE(q.id, p.id);
    EXPECT_NE(q.token, p.token);
}

TEST_F(Unlimited, TiesShareARankListedByWhoReachedItFirst) {
    join("Ann", 9);
    Player bob = join("Bob", 5);
    Player cid = join("Cid", 5);
    join("Dee", 2);
    EXPECT_EQ(ranked(service.get("/v1/top").parsed()["rows"]), (Strings{"1:Ann", "2:Bob", "2:Cid", "4:Dee"}));

    // Sending the same progress again keeps Bob's place ahead of Cid.
    EXPECT_EQ(service.submit(bob, lbtest::form("Bob", 5)).status, 200);
    EXPECT_EQ(ranked(service.get("/v1/top").parsed()["rows"]), (Strings{"1:Ann", "2:Bob", "2:Cid", "4:Dee"}));

    // Cid moving up to Ann's level reaches it after her.
    EXPECT_EQ(service.submit(cid, lbtest::form("Cid", 9)).parsed()["rank"], 1);
    EXPECT_EQ(ranked(service.get("/v1/top").parsed()["rows"]), (Strings{"1:Ann", "1:Cid", "3:Bob", "4:Dee"}));
}

TEST_F(Unlimited, RanksByProgressAcrossSetsNotByTheLevelIndex) {
    join("easy-finished", 20, "EASY");
    join("hard-started", 0, "HARD");
    join("hard-once", 1, "EASY", 1);
    join("hard-level-3", 3, "HARD");
    EXPECT_EQ(ranked(service.get("/v1/top").parsed()["rows"]),
              (Strings{"1:hard-once", "2:hard-level-3", "3:hard-started", "4:easy-finished"}));
}

TEST_F(Unlimited, ASubmissionNeverLowersProgressButRenames) {
    Player p = join("Ann", 12, "HARD");
    join("Bob", 11, "HARD");
    const json kept = {{"rank", 1}, {"id", p.id}, {"n", "Annie"}, {"l", 12}, {"s", "HARD"}, {"w", 0}, {"won", 32}};
    struct Lower {
        int l;
        const char* s;
    };
    for (Lower lower : {Lower{3, "HARD"}, Lower{20, "EASY"}, Lower{12, "EASY"}}) {
        lbtest::Reply r = service.submit(p, lbtest::form("Annie", lower.l, lower.s));
        ASSERT_EQ(r.status, 200) << r.body;
        EXPECT_EQ(r.parsed(), answered(kept)) << lower.l << lower.s;
    }
    EXPECT_EQ(service.get("/v1/players/" + p.id).parsed(), kept);
}

TEST_F(Unlimited, PagesThroughTheBoardForwardsAndBackwards) {
    for (int i = 0; i < 7; ++i) join("p" + std::to_string(i), 20 - i);
    json first = service.get("/v1/top?limit=3").parsed();
    EXPECT_EQ(ranked(first["rows"]), (Strings{"1:p0", "2:p1", "3:p2"}));
    EXPECT_TRUE(first["prev"].is_null());
    json second = service.get("/v1/top?limit=3&after=" + first["next"].get<std::string>()).parsed();
    EXPECT_EQ(ranked(second["rows"]), (Strings{"4:p3", "5:p4", "6:p5"}));
    json third = service.get("/v1/top?limit=3&after=" + second["next"].get<std::string>()).parsed();
    EXPECT_EQ(ranked(third["rows"]), (Strings{"7:p6"}));
    EXPECT_TRUE(third["next"].is_null());

    json back = service.get("/v1/top?limit=3&before=" + third["prev"].get<std::string>()).parsed();
    EXPECT_EQ(back["rows"], second["rows"]);
    json start = service.get("/v1/top?limit=3&before=" + back["prev"].get<std::string>()).parsed();
    EXPECT_EQ(start["rows"], first["rows"]);
    EXPECT_TRUE(start["prev"].is_null());

    // A player moving between two reads neither repeats nor skips anyone behind the cursor.
    Player late = service.join();
    EXPECT_EQ(service.submit(late, lbtest::form("late", 20)).status, 200);
    json after = service.get("/v1/top?limit=3&after=" + first["next"].get<std::string>()).parsed();
    EXPECT_EQ(ranked(after["rows"]), (Strings{"5:p3", "6:p4", "7:p5"}));
}

TEST_F(Unlimited, ShowsTheRowsAroundAPlayer) {
    std::vector<Player> players;
    for (int i = 0; i < 9; ++i) players.push_back(join("p" + std::to_string(i), 18 - 2 * i));
    json mid = service.get("/v1/players/" + players[4].id + "/around?above=2&below=3").parsed();
    EXPECT_EQ(ranked(mid["rows"]), (Strings{"3:p2", "4:p3", "5:p4", "6:p5", "7:p6", "8:p7"}));
    json top = service.get("/v1/players/" + players[0].id + "/around?above=3&below=1").parsed();
    EXPECT_EQ(ranked(top["rows"]), (Strings{"1:p0", "2:p1"}));
    json last = service.get("/v1/players/" + players[8].id + "/around").parsed();
    EXPECT_EQ(ranked(last["rows"]), (Strings{"4:p3", "5:p4", "6:p5", "7:p6", "8:p7", "9:p8"}));
}

TEST(ServiceSeed, MadeUpPlayersForBenchmarksAreRankedAndTheirTokensWork) {
    lbtest::TempDir dir;
    Service service({"--data", (dir.path / "data").string(), "--unverified-forms", "--registrations-per-hour", "0", "--seed-players", "300", "--min-level-seconds", "0"},
                    dir.path / "requests.log");
    json top = service.get("/v1/top?limit=100").parsed()["rows"];
    ASSERT_EQ(top.size(), 100u);
    for (std::size_t i = 1; i < top.size(); ++i) EXPECT_GE(top[i]["rank"], top[i - 1]["rank"]);
    // Player 7: id and token as the benchmark scripts make them.
    const Player seven{"0000000000000007", std::string(63, '0') + "7"};
    EXPECT_EQ(service.get("/v1/players/" + seven.id).parsed()["n"], "bench7");
    lbtest::Reply r = service.submit(seven, lbtest::form("seven", 20, "HARD", 60));
    EXPECT_EQ(r.status, 200) << r.body;
    EXPECT_EQ(r.parsed()["rank"], 1);
}

TEST_F(Unlimited, TheHomePageListsTheTopWithNamesEscaped) {
    join("<b>bold</b>&co", 5);
    join("plain", 3);
    lbtest::Reply page = service.get("/");
    ASSERT_EQ(page.status, 200);
    EXPECT_NE(page.contentType.find("text/html"), std::string::npos);
    EXPECT_NE(page.body.find("&lt;b&gt;bold&lt;/b&gt;&amp;co"), std::string::npos);
    EXPECT_EQ(page.body.find("<b>bold"), std::string::npos);
    EXPECT_NE(page.body.find("plain"), std::string::npos);
    EXPECT_NE(page.body.find("name=\"viewport\""), std::string::npos);
}

TEST_F(Unlimited, TheHomePageShowsTheLevelsWonEachRowIsRankedBy) {
    // Ranked by progress across sets: the level index alone would read 3, 18, 2 down the page.
    join("twice-hard", 3, "EASY", 2);  // 2 x 40 + 3
    join("hard", 18, "HARD");  // 20 + 18
    join("easy", 2);
    lbtest::Reply page = service.get("/");
    ASSERT_EQ(page.status, 200);
    EXPECT_NE(page.body.find("<th class=\"w\">Levels won</th>"), std::string::npos);
    const std::size_t first = page.body.find("twice-hard</bdi></td><td class=\"w\">83</td>");
    const std::size_t second = page.body.find("hard</bdi></td><td class=\"w\">38</td>", first + 1);
    const std::size_t third = page.body.find("easy</bdi></td><td class=\"w\">2</td>", second + 1);
    EXPECT_NE(first, std::string::npos);
    EXPECT_NE(second, std::string::npos);
    EXPECT_NE(third, std::string::npos);
}

TEST(ServiceSeed, EveryRankCountsThePlayersAheadAcrossTheWholeBoard) {
    // 300 made-up players over 50 "HARD" sets done: keys far apart and side by side, so that
    // ranks are summed over many parts of the rank index.
    lbtest::TempDir dir;
    Service service({"--data", (dir.path / "data").string(), "--unverified-forms", "--registrations-per-hour", "0", "--seed-players", "300"}, dir.path / "requests.log");
    json board = json::array();
    std::string target = "/v1/top?limit=100";
    for (;;) {
        json page = service.get(target).parsed();
        for (const json& r : page["rows"]) board.push_back(r);
        if (page["next"].is_null()) break;
        target = "/v1/top?limit=100&after=" + page["next"].get<std::string>();
    }
    ASSERT_EQ(board.size(), 300u);
    auto key = [](const json& r) {
        return std::make_tuple(r["w"].get<int>(), r["s"].get<std::string>() == "HARD", r["l"].get<int>());
    };
    for (std::size_t i = 0; i < board.size(); i += 7) {
        int64_t ahead = 0;
        for (const json& other : board) ahead += key(other) > key(board[i]);
        EXPECT_EQ(board[i]["rank"], ahead + 1) << board[i].dump();
        const std::string id = board[i]["id"];
        EXPECT_EQ(service.get("/v1/players/" + id).parsed(), board[i]);
        EXPECT_EQ(service.get("/v1/players/" + id + "/around?above=0&below=0").parsed()["rows"][0], board[i]);
    }
}
