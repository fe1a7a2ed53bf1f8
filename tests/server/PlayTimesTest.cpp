// The rate rule's table of play times names the level data as it stands: every shipped level by
// the hash of its file, with a time. A level file changed without running scripts/level-times
// again is caught here.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "common/replay/WinRecord.h"
#include "server/rank/Places.h"
#include "server/rank/PlayTimes.h"

namespace {

std::string bytesOf(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

const std::string kTable = std::string(GETAWAY_ASSETS_DIR) + "/leaderboard/level_times.json";

}  // namespace

TEST(PlayTimes, TheShippedTableNamesEveryLevelByTheHashOfItsData) {
    std::string problem;
    ASSERT_TRUE(server::PlayTimes::load(kTable, &problem)) << problem;
    const nlohmann::json table = nlohmann::json::parse(bytesOf(kTable));
    for (auto set : {leaderboard::LevelSet::Easy, leaderboard::LevelSet::Hard})
        for (int i = 0; i < 20; ++i) {
            const std::string file = replay::levelFileName(set, i);
            const std::string hash = replay::levelDataHash(bytesOf(std::string(GETAWAY_ASSETS_DIR) + "/" + file));
            ASSERT_TRUE(table["levels"].contains(hash)) << file << " changed since the table was made: run scripts/level-times";
            EXPECT_EQ(table["levels"][hash]["index"], i) << file;
            EXPECT_EQ(table["levels"][hash]["set"], leaderboard::levelSetName(set)) << file;
        }
}

TEST(PlayTimes, TheTimeToReachAPlaceFollowsTheGamesRoadThroughTheSets) {
    using leaderboard::LevelSet;
    using leaderboard::Progress;
    const server::PlayTimes t = server::PlayTimes::uniform(1000);
    // Each place one win further costs one level more, across both set boundaries.
    Progress place{};
    for (int win = 1; win <= 100; ++win) {
        const Progress next = server::placeAfterWin(place);
        EXPECT_EQ(t.msToReach(next), t.msToReach(place) + 1000) << win;
        place = next;
    }
    EXPECT_EQ(server::placeAfterWin(Progress{0, LevelSet::Easy, 19}), (Progress{0, LevelSet::Hard, 0}));
    EXPECT_EQ(server::placeAfterWin(Progress{2, LevelSet::Hard, 19}), (Progress{3, LevelSet::Easy, 1}));
}
