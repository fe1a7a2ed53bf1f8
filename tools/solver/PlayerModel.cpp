#include "tools/solver/PlayerModel.h"

#include <algorithm>
#include <cmath>
#include <random>

#include "engine/core/Time.h"

namespace getaway::solver {

namespace {

long framesOf(double seconds) { return long(std::lround(seconds / engine::Time::kHeadlessFrame)); }

}  // namespace

Replay noisyPlay(const Outcome& solution, uint64_t seed, int index, const PlayerModel& player) {
    std::mt19937_64 rng(seed * 1000003u + uint64_t(index));
    std::normal_distribution<double> drag(0.0, player.dragError);
    std::normal_distribution<double> tap(0.0, player.tapSpreadSeconds);
    Replay r;
    // The first point is the press on the start object: a miss there starts nothing, and the
    // pad is large enough that a player does not miss it, so it is kept as planned.
    for (size_t k = 0; k < solution.drag.size(); ++k) {
        DragStep d = solution.drag[k];
        if (k > 0 && d.point != solution.drag[k - 1].point) {
            d.point.x += float(drag(rng));
            d.point.z += float(drag(rng));
        } else if (k > 0) {
            d.point = r.drag.back().point;  // the finger held still stays where it is
        }
        r.drag.push_back(d);
    }
    r.releaseFrame = solution.releaseFrame;
    long earliest = solution.releaseFrame + framesOf(player.reactionSeconds);
    // A player aims inside each tap's window, two spreads in from its opening (or at its middle
    // when it is narrower than that), not at its edge and not long after it opens.
    const size_t n = solution.presses.size();
    const bool windows = solution.earliest.size() == n && solution.latest.size() == n;
    const long margin = framesOf(2.0 * player.tapSpreadSeconds);
    for (size_t k = 0; k < n; ++k) {
        long planned = solution.presses[k];
        if (windows && solution.latest[k] > solution.earliest[k])
            planned = std::min(solution.earliest[k] + margin, (solution.earliest[k] + solution.latest[k]) / 2);
        const long t = std::max(planned + framesOf(tap(rng)), earliest);
        r.taps.push_back(t);
        earliest = t + std::max(2L, framesOf(player.minTapGapSeconds));  // a tap is a press and a release
    }
    return r;
}

ModelResult tryAsPlayer(const std::string& levelFile, const Outcome& solution, int tries, uint64_t seed,
                        const PlayerModel& player, const Options& options) {
    ModelResult out;
    for (int i = 0; i < tries; ++i) {
        const Outcome o = replay(levelFile, noisyPlay(solution, seed, i, player), options);
        ++out.tries;
        if (o.won) ++out.wins;
    }
    return out;
}

}  // namespace getaway::solver
