// The shipped levels, played through the real game scene by the solver.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "tools/solver/PlayerModel.h"
#include "tools/solver/Solver.h"

namespace {

using getaway::solver::Layout;
using getaway::solver::Outcome;

std::string levelFile(const char* set, int number) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "levels/%s/%02d.json", set, number);
    return buf;
}

std::vector<std::string> allLevels() {
    std::vector<std::string> out;
    for (const char* set : {"easy", "hard"})
        for (int n = 1; n <= 20; ++n) out.push_back(levelFile(set, n));
    return out;
}

std::string testName(const ::testing::TestParamInfo<std::string>& info) {
    std::string name = info.param.substr(std::string("levels/").size());
    name = name.substr(0, name.size() - std::string(".json").size());
    for (char& c : name)
        if (c == '/') c = '_';
    return name;
}

class ShippedLevel : public ::testing::TestWithParam<std::string> {};

TEST_P(ShippedLevel, FitsOnScreenAndIsWonWithTapsAFingerCanMake) {
    const Layout layout = getaway::solver::inspectLevel(GetParam());
    EXPECT_EQ(layout.offScreen, "");
    EXPECT_FALSE(layout.bays.empty());

    const getaway::solver::Options options;
    const Outcome o = getaway::solver::solveLevel(GetParam(), options);
    EXPECT_TRUE(o.won) << o.detail;
    EXPECT_EQ(o.runners, layout.runners);
    ASSERT_EQ(o.presses.size(), size_t(layout.runners)) << "one press per runner";
    long last = o.releaseFrame;
    for (long press : o.presses) {
        EXPECT_GE(press - last, options.minTapGapFrames) << "a tap too soon after the one before (or the release)";
        last = press;
    }
    // A runner parked in a bay is safe: no guard's collider comes within a runner's width of one.
    EXPECT_GE(o.guardBayGap, o.runnerRadius) << "a guard reaches into a bay";
}

TEST_P(ShippedLevel, YardIsClosedAllRoundTheStart) {
    EXPECT_EQ(getaway::solver::yardLeak(GetParam(), 90), "");
}

TEST_P(ShippedLevel, APressAnywhereOnTheStartPadStartsAPathWhileTheRunnerWaits) {
    std::string first;
    EXPECT_EQ(getaway::solver::padPressesMissed(GetParam(), 12, first), 0) << first;
}

INSTANTIATE_TEST_SUITE_P(All, ShippedLevel, ::testing::ValuesIn(allLevels()), testName);

TEST(LevelSets, TheFirstLevelsTeachDrawingThenEveryLevelTimesTheRunnersAndTheHardSetSendsMore) {
    std::vector<Layout> easy, hard;
    for (int n = 1; n <= 20; ++n) {
        easy.push_back(getaway::solver::inspectLevel(levelFile("easy", n)));
        hard.push_back(getaway::solver::inspectLevel(levelFile("hard", n)));
    }
    EXPECT_EQ(easy.front().runners, 1);
    for (size_t k = 1; k < easy.size(); ++k)
        EXPECT_GE(easy[k].runners, easy[k - 1].runners) << "easy level " << k + 1;
    // Drawing alone first; from the sixth level on something moves, so each runner is timed.
    for (size_t k = 0; k < easy.size(); ++k)
        EXPECT_EQ(easy[k].guards > 0, k + 1 > 5) << "easy level " << k + 1;
    for (size_t k = 0; k < hard.size(); ++k) {
        EXPECT_GE(hard[k].runners, 4) << "hard level " << k + 1;
        EXPECT_LE(hard[k].runners, 6) << "hard level " << k + 1;
        EXPECT_GE(hard[k].guards, 1) << "hard level " << k + 1;
    }
}

TEST(LevelSets, StartsAndBaysAreSpreadOverTheYard) {
    // Not one layout forty times: the pad sits in several places, and some bays lie at the sides
    // or below the pad, so that levels are not all "draw upwards".
    std::vector<Layout> all;
    for (const char* set : {"easy", "hard"})
        for (int n = 1; n <= 20; ++n) all.push_back(getaway::solver::inspectLevel(levelFile(set, n)));
    std::vector<std::pair<int, int>> starts;
    int below = 0, beside = 0, several = 0;
    for (const Layout& l : all) {
        const std::pair<int, int> cell{int(std::lround(l.start.x)), int(std::lround(l.start.z))};
        if (std::find(starts.begin(), starts.end(), cell) == starts.end()) starts.push_back(cell);
        several += l.bays.size() > 1;
        for (const auto& b : l.bays) {
            below += b.z < l.start.z - 1.0f;
            beside += std::abs(b.x - l.start.x) > std::abs(b.z - l.start.z);
        }
    }
    EXPECT_GE(starts.size(), 8u) << "start pads in different places";
    EXPECT_GE(below, 2) << "bays below the start pad";
    EXPECT_GE(beside, 3) << "bays to the side of the start pad";
    EXPECT_GE(several, 4) << "levels with a choice of bays";
}

TEST(SolverScript, PathDrawnStraightThroughAWallLosesTheLevel) {
    // Easy level 2 has one wall between the start object and the bay: a straight drag runs up and
    // over it, and the runner that follows it walks into the wall.
    const Layout layout = getaway::solver::inspectLevel(levelFile("easy", 2));
    ASSERT_EQ(layout.runners, 1);
    ASSERT_EQ(layout.bays.size(), 1u);
    getaway::solver::Script script;
    const engine::Vec3 from = layout.start, to = layout.bays.front();
    for (int k = 1; k <= 20; ++k) {
        const float t = float(k) / 20.0f;
        script.drag.push_back(from + (to - from) * t);
    }
    script.pressesAfterRelease = {1};
    const Outcome o = getaway::solver::playScript(levelFile("easy", 2), script);
    EXPECT_FALSE(o.won);
    EXPECT_NE(o.detail.find("hit a wall"), std::string::npos) << o.detail;
}

TEST(SolverScript, PathIntoTheBayWithNothingInTheWayWins) {
    // The same straight drag on the first level, which has nothing in the way.
    const Layout layout = getaway::solver::inspectLevel(levelFile("easy", 1));
    getaway::solver::Script script;
    const engine::Vec3 from = layout.start, to = layout.bays.front();
    for (int k = 1; k <= 20; ++k) script.drag.push_back(from + (to - from) * (float(k) / 20.0f));
    script.pressesAfterRelease = {1};
    const Outcome o = getaway::solver::playScript(levelFile("easy", 1), script);
    EXPECT_TRUE(o.won) << o.detail;
}

TEST(SolverFamily, IsReadOffTheLevelAndItsWinningPlay) {
    // The family names the drawn route and what moves across it, whatever the level file says.
    struct Case {
        const char* set;
        int number;
        const char* family;
    };
    for (const Case& c : {Case{"easy", 1, "straight up"}, Case{"easy", 11, "one bend up, one bay of 2, past booms"},
                          Case{"easy", 16, "straight up, past traps"}, Case{"hard", 15, "one bend up, past convoys and doors"}}) {
        const Outcome o = getaway::solver::solveLevel(levelFile(c.set, c.number));
        ASSERT_TRUE(o.won) << c.set << " " << c.number << ": " << o.detail;
        EXPECT_EQ(o.family, c.family) << c.set << " " << c.number;
    }
}

TEST(SolverErrors, AMissingLevelFileIsReportedNotPlayed) {
    const Outcome o = getaway::solver::solveLevel("levels/easy/missing.json");
    EXPECT_FALSE(o.won);
    EXPECT_FALSE(o.detail.empty());
}

}  // namespace

namespace {

TEST(SolverReplay, TheSolversOwnPlayGivenAsFingerStepsWinsAgainAndANoiselessPlayerWinsItToo) {
    // A level with guards: the taps must land in their windows for the replay to win.
    const std::string level = levelFile("easy", 12);
    const Outcome o = getaway::solver::solveLevel(level);
    ASSERT_TRUE(o.won) << o.detail;
    getaway::solver::Replay exact;
    exact.drag = o.drag;
    exact.releaseFrame = o.releaseFrame;
    exact.taps = o.presses;
    const Outcome again = getaway::solver::replay(level, exact);
    EXPECT_TRUE(again.won) << again.detail;

    getaway::solver::PlayerModel steady;
    steady.dragError = 0.0;
    steady.tapSpreadSeconds = 0.0;
    steady.reactionSeconds = 0.0;
    const auto result = getaway::solver::tryAsPlayer(level, o, 1, 1, steady);
    EXPECT_EQ(result.wins, 1) << "tapping inside every window must win";
}

}  // namespace
