// The human-like player that measures how hard a level is, and the difficulty curve it is held to.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "tools/solver/Curve.h"
#include "tools/solver/PlayerModel.h"

namespace {

using getaway::solver::CurveGoal;
using getaway::solver::Outcome;
using getaway::solver::Replay;

/// A won play: a straight drag up from the pad, released at frame 40, three runners whose
/// windows' middles lie only two frames apart (as a machine, not a finger, would tap).
Outcome machinePlay() {
    Outcome o;
    o.won = true;
    for (long f = 0; f < 20; ++f) o.drag.push_back({5 + f, engine::Vec3(0.0f, 0.0f, -6.0f + 0.56f * float(f))});
    o.releaseFrame = 40;
    o.presses = {41, 43, 45};
    o.earliest = o.latest = o.presses;
    o.windows.assign(3, INFINITY);
    return o;
}

TEST(PlayerModel, TapsComeAReactionAfterTheReleaseAndAFingersGapApart) {
    const getaway::solver::PlayerModel player;
    const long reaction = std::lround(player.reactionSeconds / engine::Time::kHeadlessFrame);
    const long gap = std::lround(player.minTapGapSeconds / engine::Time::kHeadlessFrame);
    const Outcome solution = machinePlay();
    for (int i = 0; i < 50; ++i) {
        const Replay r = getaway::solver::noisyPlay(solution, 7, i, player);
        ASSERT_EQ(r.taps.size(), solution.presses.size());
        EXPECT_GE(r.taps[0], solution.releaseFrame + reaction);
        for (size_t k = 1; k < r.taps.size(); ++k) EXPECT_GE(r.taps[k] - r.taps[k - 1], gap) << "try " << i;
    }
}

TEST(PlayerModel, TheDragIsOffByTheHandsErrorButStartsOnThePadAndEachTryIsRepeatable) {
    const Outcome solution = machinePlay();
    const Replay a = getaway::solver::noisyPlay(solution, 7, 3), b = getaway::solver::noisyPlay(solution, 7, 3);
    const Replay other = getaway::solver::noisyPlay(solution, 7, 4);
    ASSERT_EQ(a.drag.size(), solution.drag.size());
    EXPECT_EQ(a.drag.front().point, solution.drag.front().point) << "the press on the pad is kept";
    double moved = 0.0;
    for (size_t k = 0; k < a.drag.size(); ++k) {
        EXPECT_EQ(a.drag[k].point, b.drag[k].point);
        EXPECT_EQ(a.drag[k].frame, solution.drag[k].frame);
        moved += glm::distance(a.drag[k].point, solution.drag[k].point);
    }
    const double mean = moved / double(a.drag.size() - 1);
    EXPECT_GT(mean, 0.1);  // about 0.3 * sqrt(pi / 2) for a 0.3 error along each axis
    EXPECT_LT(mean, 0.8);
    EXPECT_NE(a.drag[1].point, other.drag[1].point) << "two tries make the same drag";
}

TEST(DifficultyCurve, HoldsOnlyWithinTheToleranceAndWithoutAnEasierStep) {
    struct Case {
        const char* what;
        std::vector<double> rates;
        bool holds;
    };
    const CurveGoal goal;  // 95 to 25, 7 points, rises of 5 at most
    // Fifteen levels: the target falls 5 points a level.
    const std::vector<double> line{95, 90, 85, 80, 75, 70, 65, 60, 55, 50, 45, 40, 35, 30, 25};
    auto with = [&](std::vector<std::pair<size_t, double>> changes) {
        std::vector<double> r = line;
        for (auto [i, v] : changes) r[i] = v;
        return r;
    };
    const Case cases[] = {
        {"on the line", line, true},
        {"within the tolerance", with({{3, 86}, {4, 81}, {9, 44}}), true},
        {"one level too easy", with({{7, 68}}), false},
        {"one level too hard", with({{7, 52}}), false},
        // Both within 7 points of the line, but the second 6 points easier than the first.
        {"a step easier than the one before", with({{4, 70}, {5, 76}}), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(getaway::solver::curveFaults(c.rates, goal).empty(), c.holds) << c.what << ": "
                                                                                 << getaway::solver::curveFaults(c.rates, goal);
}

TEST(PlayerFamily, CoversThreeTapRulesOverTheRangesOfAFingerWithSeveralSeedsEach) {
    const auto& family = getaway::solver::playerFamily();
    for (auto rule : {getaway::solver::TapRule::SolverMoment, getaway::solver::TapRule::AimInWindow,
                      getaway::solver::TapRule::AfterRunnerAhead}) {
        double dragLo = 9, dragHi = 0, spreadLo = 9, spreadHi = 0, gapLo = 9, gapHi = 0, reactLo = 9, reactHi = 0;
        for (const auto& m : family) {
            if (m.player.rule != rule) continue;
            EXPECT_GE(m.seeds.size(), 3u);
            dragLo = std::min(dragLo, m.player.dragError), dragHi = std::max(dragHi, m.player.dragError);
            spreadLo = std::min(spreadLo, m.player.tapSpreadSeconds), spreadHi = std::max(spreadHi, m.player.tapSpreadSeconds);
            gapLo = std::min(gapLo, m.player.minTapGapSeconds), gapHi = std::max(gapHi, m.player.minTapGapSeconds);
            reactLo = std::min(reactLo, m.player.reactionSeconds), reactHi = std::max(reactHi, m.player.reactionSeconds);
        }
        SCOPED_TRACE(getaway::solver::tapRuleName(rule));
        EXPECT_DOUBLE_EQ(dragLo, 0.2);
        EXPECT_DOUBLE_EQ(dragHi, 0.4);
        EXPECT_DOUBLE_EQ(spreadLo, 0.1);
        EXPECT_DOUBLE_EQ(spreadHi, 0.2);
        EXPECT_DOUBLE_EQ(gapLo, 0.15);
        EXPECT_DOUBLE_EQ(gapHi, 0.25);
        EXPECT_DOUBLE_EQ(reactLo, 0.2);
        EXPECT_DOUBLE_EQ(reactHi, 0.5);
    }
}

/// A timed play: presses at 100, 160 and 220, each with a window from 10 frames before to 50 after.
Outcome timedPlay() {
    Outcome o = machinePlay();
    o.presses = {100, 160, 220};
    o.earliest = {90, 150, 210};
    o.latest = {150, 210, 270};
    o.windows.assign(3, 1.0);
    return o;
}

TEST(PlayerFamily, EachTapRuleChoosesItsOwnMoment) {
    using getaway::solver::TapRule;
    const Outcome solution = timedPlay();
    auto meanOffset = [&](TapRule rule, size_t k, long from) {
        getaway::solver::PlayerModel p;
        p.rule = rule;
        double sum = 0.0;
        for (int i = 0; i < 400; ++i) sum += double(getaway::solver::noisyPlay(solution, 11, i, p).taps[k] - from);
        return sum / 400.0;
    };
    // About the solver's own press; two spreads (18 frames) inside the window's opening.
    EXPECT_NEAR(meanOffset(TapRule::SolverMoment, 1, 160), 0.0, 2.0);
    EXPECT_NEAR(meanOffset(TapRule::AimInWindow, 1, 150), 18.0, 2.0);
    // A reaction (18 frames) after the way opens, since the runner ahead left before that.
    EXPECT_NEAR(meanOffset(TapRule::AfterRunnerAhead, 1, 150), 18.0, 3.0);
    // Without movers, a reaction after the runner ahead's own tap.
    Outcome open = machinePlay();
    getaway::solver::PlayerModel p;
    p.rule = TapRule::AfterRunnerAhead;
    p.tapSpreadSeconds = 0.0;
    const auto r = getaway::solver::noisyPlay(open, 3, 0, p);
    EXPECT_EQ(r.taps[1] - r.taps[0], 18);
}

TEST(DifficultyCurve, UnderEveryMemberTheBlocksKeepTheirOrder) {
    const CurveGoal goal;  // blocks of five
    const std::vector<double> falling{90, 95, 80, 85, 90, 70, 85, 80, 75, 60};  // block means 88, 74
    std::vector<double> easier = falling;
    easier[9] = 100;  // block means 88, then 82: still in order
    EXPECT_EQ(getaway::solver::blockFaults(falling, goal), "");
    EXPECT_EQ(getaway::solver::blockFaults(easier, goal), "");
    const std::vector<double> up{50, 50, 50, 50, 50, 60, 60, 60, 60, 60};
    const std::vector<double> withinResolution{50, 50, 50, 50, 50, 52, 52, 52, 52, 52};
    EXPECT_EQ(getaway::solver::blockFaults(withinResolution, goal), "") << "a rise within a figure's resolution";
    EXPECT_NE(getaway::solver::blockFaults(up, goal), "");
}

TEST(DifficultyCurve, ALevelThatOnlyOneTapRuleWinsBreaksTheCurve) {
    getaway::solver::Provenance p;
    p.memberNames = {"a1", "a2", "b1", "b2"};
    p.memberRules = {"a", "a", "b", "b"};
    std::vector<getaway::solver::CurveRow> rows(2);
    rows[0].solved = rows[1].solved = true;
    rows[0].memberRates = {0.95, 0.95, 0.95, 0.95};
    rows[1].memberRates = {0.25, 0.25, 0.25, 0.25};
    EXPECT_NE(getaway::solver::curveTable(rows, p).find("curve holds: yes"), std::string::npos);
    rows[1].memberRates = {0.25, 0.25, 0.01, 0.0};
    const std::string table = getaway::solver::curveTable(rows, p);
    EXPECT_NE(table.find("curve holds: no"), std::string::npos);
    EXPECT_NE(table.find("level 2 is won by 1 of the 2 tap rules"), std::string::npos) << table;
}

}  // namespace
