#pragma once
// A human-like player, for measuring how hard a level is: it tries the solver's winning play as a
// person would make it — every drag point off by a hand's error, each tap off by a spread of
// timing, no tap sooner than a reaction after the last thing the finger did — and counts how many
// first tries are won.
//
// The parameters are fixed here, once, the same for every level. They describe a player and are
// never tuned to make a level's figure come out; levels are tuned against them.
#include <cstdint>
#include <string>

#include "tools/solver/Solver.h"

namespace getaway::solver {

struct PlayerModel {
    /// Seconds from the release of the drag to the earliest first tap.
    double reactionSeconds = 0.30;
    /// Standard deviation of each drag point's error on the ground, world units (along both axes).
    double dragError = 0.30;
    /// Standard deviation of each tap's time around the planned moment, seconds.
    double tapSpreadSeconds = 0.15;
    /// Taps are never closer together than this, seconds (a later tap is pushed back).
    double minTapGapSeconds = 0.15;
};

/// The one player every level is measured with.
inline constexpr PlayerModel kPlayer{};

struct ModelResult {
    int tries = 0;
    int wins = 0;
    double winRate() const { return tries > 0 ? double(wins) / double(tries) : 0.0; }
};

/// Plays `tries` first tries of `solution` (a won outcome of solveLevel) as `player` would, each
/// with its own noise drawn from a generator seeded with `seed`.
ModelResult tryAsPlayer(const std::string& levelFile, const Outcome& solution, int tries, uint64_t seed,
                        const PlayerModel& player = kPlayer, const Options& options = {});

/// The play one try makes (exposed for tests): the solution with the noise of try `index`.
Replay noisyPlay(const Outcome& solution, uint64_t seed, int index, const PlayerModel& player = kPlayer);

}  // namespace getaway::solver
