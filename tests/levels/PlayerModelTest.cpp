// The human-like player that measures how hard a level is, and the difficulty curve it is held to.
#include <gtest/gtest.h>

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

}  // namespace
