// The game binary's scripted runs against the service: the leaderboard script passes against a
// running service, the offline script (the connection message at 15 s) with it stopped, and the
// names script (a name in every script typed, pasted and composed, then the board's rows in as
// many scripts) against a service seeded with the players its screenshots are taken with.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "leaderboard/Service.h"

namespace {

struct Outcome {
    int exitCode = -1;
    std::string output;
};

Outcome play(const std::string& script, const std::string& leaderboard, const std::filesystem::path& dir) {
    const std::filesystem::path out = dir / "game.out";
    const std::string cmd = std::string("'") + GETAWAY_BINARY + "' --headless --script '" + GETAWAY_ASSETS_DIR +
                            "/scripts/" + script + "' --leaderboard '" + leaderboard + "' --data-dir '" +
                            (dir / "game").string() + "' >'" + out.string() + "' 2>&1";
    const int status = std::system(cmd.c_str());
    Outcome r;
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream in(out);
    std::stringstream ss;
    ss << in.rdbuf();
    r.output = ss.str();
    return r;
}

}  // namespace

TEST(LeaderboardScript, OpensTheLeaderboardAgainstALocalServiceAndSeesItsRank) {
    lbtest::TempDir dir;
    lbtest::Service service({"--data", (dir.path / "board").string(), "--unverified-forms", "--registrations-per-hour", "0"}, dir.path / "service.log");
    const Outcome r = play("leaderboard.gscript", "http://127.0.0.1:" + std::to_string(service.port()), dir.path);
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(service.get("/v1/top").parsed()["rows"].size(), 1u);
}

TEST(LeaderboardScript, WithTheServiceStoppedShowsTheConnectionMessageAtFifteenSeconds) {
    lbtest::TempDir dir;
    std::string address;
    {
        lbtest::Service service({"--data", (dir.path / "board").string(), "--unverified-forms", "--registrations-per-hour", "0"}, dir.path / "service.log");
        address = "http://127.0.0.1:" + std::to_string(service.port());
    }
    const Outcome r = play("leaderboard_offline.gscript", address, dir.path);
    EXPECT_EQ(r.exitCode, 0) << r.output;
}

TEST(LeaderboardScript, NamesInEveryScriptOnTheMenuThePopupAndTheBoard) {
    lbtest::TempDir dir;
    // Seeded players reach their levels at once.
    lbtest::Service service({"--data", (dir.path / "board").string(), "--unverified-forms", "--registrations-per-hour", "0", "--min-level-seconds", "0"},
                            dir.path / "service.log");
    std::ifstream board(std::string(GETAWAY_ASSETS_DIR) + "/scripts/screens/names_board.jsonl");
    size_t players = 0;
    for (std::string line; std::getline(board, line);) {
        if (line.empty() || line[0] == '#') continue;
        ASSERT_EQ(service.submit(service.join(), lbtest::json::parse(line)).status, 200) << line;
        ++players;
    }
    ASSERT_GT(players, 0u);
    const Outcome r = play("screens/names.gscript", "http://127.0.0.1:" + std::to_string(service.port()), dir.path);
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(service.get("/v1/top").parsed()["rows"].size(), players + 1) << "the player joined the board";
}
