// The game binary's scripted runs against the service: the leaderboard script passes against a
// running service, and the offline script (the connection message at 15 s) with it stopped.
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
    lbtest::Service service({"--data", (dir.path / "board").string()}, dir.path / "service.log");
    const Outcome r = play("leaderboard.gscript", "http://127.0.0.1:" + std::to_string(service.port()), dir.path);
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(service.get("/v1/top").parsed()["rows"].size(), 1u);
}

TEST(LeaderboardScript, WithTheServiceStoppedShowsTheConnectionMessageAtFifteenSeconds) {
    lbtest::TempDir dir;
    std::string address;
    {
        lbtest::Service service({"--data", (dir.path / "board").string()}, dir.path / "service.log");
        address = "http://127.0.0.1:" + std::to_string(service.port());
    }
    const Outcome r = play("leaderboard_offline.gscript", address, dir.path);
    EXPECT_EQ(r.exitCode, 0) << r.output;
}
