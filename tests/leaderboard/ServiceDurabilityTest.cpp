// What the service acknowledged survives a crash: every write answered before a SIGKILL is
// there after a restart over the same data folder, with the same ranks.
#include <gtest/gtest.h>

#include <vector>

#include "leaderboard/Service.h"

using lbtest::json;
using lbtest::Player;
using lbtest::Service;

TEST(ServiceDurability, AKilledServiceKeepsEveryAcknowledgedWrite) {
    lbtest::TempDir dir;
    const std::vector<std::string> args = {"--data", (dir.path / "data").string(), "--unverified-forms", "--registrations-per-hour", "0", "--min-level-seconds", "0",
                                           "--player-rate", "0", "--address-rate", "0"};
    std::vector<Player> players;
    std::string board;
    {
        Service service(args, dir.path / "first.log");
        for (int i = 0; i < 40; ++i) {
            Player p = service.join();
            ASSERT_EQ(service.submit(p, lbtest::form("p" + std::to_string(i), i % 21, i % 2 ? "HARD" : "EASY")).status,
                      200);
            players.push_back(p);
        }
        // The last write is answered, then the process dies at once.
        ASSERT_EQ(service.submit(players[0], lbtest::form("renamed", 20, "HARD", 2)).status, 200);
        board = service.get("/v1/top?limit=100").body;
        service.kill9();
    }
    Service again(args, dir.path / "second.log");
    EXPECT_EQ(again.get("/v1/top?limit=100").body, board);
    EXPECT_EQ(again.get("/v1/players/" + players[0].id).parsed()["rank"], 1);
    EXPECT_EQ(again.get("/v1/players/" + players[0].id).parsed()["n"], "renamed");
    // Tokens still work, and a player registered before the crash can go on.
    EXPECT_EQ(again.submit(players[1], lbtest::form("p1", 20, "HARD", 3)).parsed()["rank"], 1);
    // Arrival order carries on after the restart: a tie reached now is listed after the old one.
    EXPECT_EQ(again.submit(players[2], lbtest::form("p2", 20, "HARD", 3)).parsed()["rank"], 1);
    json top = again.get("/v1/top?limit=2").parsed()["rows"];
    EXPECT_EQ(top[0]["id"], players[1].id);
    EXPECT_EQ(top[1]["id"], players[2].id);
}
