#pragma once
// Human-like players, for measuring how hard a level is: each tries the solver's winning play as
// a person would make it — every drag point off by a hand's error, each tap off by a spread of
// timing, no tap sooner than a reaction after the last thing the finger did — and counts how many
// first tries are won.
//
// A level is measured with a family of such players (`playerFamily()`): three ways of choosing
// the moment of a tap, each with a steady, a middling and a shaky hand over the ranges a finger
// shows. The family is fixed here, once, the same for every level, and its fingerprint is printed
// with every report. It describes players and is never tuned to make a level's figure come out;
// levels are tuned against it.
#include <cstdint>
#include <string>
#include <vector>

#include "tools/solver/Solver.h"

namespace getaway::solver {

/// How a player chooses the moment of each tap.
enum class TapRule {
    /// At the moment the solver tapped, give or take the spread: a player who has found the beat.
    SolverMoment,
    /// Inside the window of moments that let the runner through, two spreads in from its opening
    /// (or at its middle when it is narrower): a player who reads the movers well.
    AimInWindow,
    /// A reaction after the runner ahead has left (after the release, for the first) or after the
    /// way opens, whichever is later: a player who watches and then acts.
    AfterRunnerAhead,
};

const char* tapRuleName(TapRule rule);

struct PlayerModel {
    TapRule rule = TapRule::AimInWindow;
    /// Seconds from what the player reacts to (the release, the runner ahead, the way opening) to
    /// the earliest tap.
    double reactionSeconds = 0.30;
    /// Standard deviation of each drag point's error on the ground, world units (along both axes).
    double dragError = 0.30;
    /// Standard deviation of each tap's time around the chosen moment, seconds.
    double tapSpreadSeconds = 0.15;
    /// Taps are never closer together than this, seconds (a later tap is pushed back).
    double minTapGapSeconds = 0.15;
    /// The hand's name in the report ("steady", "middling", "shaky").
    const char* hand = "middling";
};

/// The player the older single-model measure used (and the tests' default).
inline constexpr PlayerModel kPlayer{};

/// One member of the family with the seeds its tries are drawn from.
struct FamilyMember {
    PlayerModel player;
    std::vector<uint64_t> seeds;
};

/// The family every level is measured with: three tap rules times three hands, four seeds each.
const std::vector<FamilyMember>& playerFamily();

/// The family written out as text (every rule, parameter and seed), one member a line.
std::string describeFamily(const std::vector<FamilyMember>& family);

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
