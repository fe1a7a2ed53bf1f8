#include "tools/solver/PlayerModel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>

#include "engine/core/Time.h"

namespace getaway::solver {

namespace {

long framesOf(double seconds) { return long(std::lround(seconds / engine::Time::kHeadlessFrame)); }

}  // namespace

const char* tapRuleName(TapRule rule) {
    switch (rule) {
        case TapRule::SolverMoment: return "solver's moment";
        case TapRule::AimInWindow: return "aims in the window";
        case TapRule::AfterRunnerAhead: return "reacts after the runner ahead";
    }
    return "?";
}

const std::vector<FamilyMember>& playerFamily() {
    // The hands span the ranges a finger shows: drag errors 0.2 to 0.4 m, tap spreads 0.1 to 0.2 s,
    // taps 0.15 to 0.25 s apart at the closest, reactions 0.2 to 0.5 s.
    static const std::vector<FamilyMember> family = [] {
        struct Hand {
            const char* name;
            double reaction, drag, spread, gap;
        };
        const Hand hands[] = {{"steady", 0.20, 0.20, 0.10, 0.15},
                              {"middling", 0.35, 0.30, 0.15, 0.20},
                              {"shaky", 0.50, 0.40, 0.20, 0.25}};
        std::vector<FamilyMember> out;
        uint64_t seed = 101;
        for (TapRule rule : {TapRule::SolverMoment, TapRule::AimInWindow, TapRule::AfterRunnerAhead})
            for (const Hand& h : hands) {
                FamilyMember m;
                m.player = PlayerModel{rule, h.reaction, h.drag, h.spread, h.gap, h.name};
                for (int k = 0; k < 4; ++k) m.seeds.push_back(seed++);
                out.push_back(m);
            }
        return out;
    }();
    return family;
}

std::string describeFamily(const std::vector<FamilyMember>& family) {
    std::string out;
    char buf[256];
    for (const FamilyMember& m : family) {
        std::snprintf(buf, sizeof buf, "%s, %s: reaction %.2f s, drag error %.2f m, tap spread %.2f s, taps %.2f s apart, seeds",
                      tapRuleName(m.player.rule), m.player.hand, m.player.reactionSeconds, m.player.dragError,
                      m.player.tapSpreadSeconds, m.player.minTapGapSeconds);
        out += buf;
        for (uint64_t s : m.seeds) out += " " + std::to_string(s);
        out += "\n";
    }
    return out;
}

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
    const long reaction = framesOf(player.reactionSeconds);
    long earliest = solution.releaseFrame + reaction;
    const size_t n = solution.presses.size();
    const bool windows = solution.earliest.size() == n && solution.latest.size() == n;
    const long margin = framesOf(2.0 * player.tapSpreadSeconds);
    long last = solution.releaseFrame;  // what the last runner ahead did: its tap, or the release
    for (size_t k = 0; k < n; ++k) {
        const bool timed = windows && solution.latest[k] > solution.earliest[k];
        long planned = solution.presses[k];
        switch (player.rule) {
            case TapRule::SolverMoment: break;
            case TapRule::AimInWindow:
                if (timed) planned = std::min(solution.earliest[k] + margin, (solution.earliest[k] + solution.latest[k]) / 2);
                break;
            case TapRule::AfterRunnerAhead:
                planned = std::max(last, timed ? solution.earliest[k] : last) + reaction;
                break;
        }
        const long t = std::max(planned + framesOf(tap(rng)), earliest);
        r.taps.push_back(t);
        last = t;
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
