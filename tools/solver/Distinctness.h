#pragma once
// How far apart two levels are as puzzles: not their file bytes, but what the player does and
// what stands in the way. A level's signature is its winning route (the hint route baked from
// the solver's plan, resampled to evenly spaced points), its start pad, its bays, where its
// movers go round and the set of mechanics it is made of. Two levels whose routes run the same way past the same kinds of
// obstacle are near copies, however their walls are drawn.
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace getaway::solver {

struct LevelSignature {
    std::string level;
    /// The winning route on the ground, resampled to `kSignaturePoints` points evenly along it.
    std::vector<engine::Vec2> route;
    engine::Vec2 pad{0.0f};
    std::vector<engine::Vec2> bays;
    std::vector<std::string> mechanics;
    /// The middle of each mover's round (the mean of its route's waypoints), on the ground.
    std::vector<engine::Vec2> movers;
    /// Why no signature could be made (an unreadable file, no hint route); empty otherwise.
    std::string problem;
};

inline constexpr int kSignaturePoints = 16;
/// Every pair of shipped levels is at least this far apart.
inline constexpr double kDistinctEnough = 1.0;

/// Reads a level file (the path as given, else under the shipped data folder).
LevelSignature signatureOf(const std::string& levelFile);

/// The distance: the mean gap between the two routes' points (metres), plus half the gap between
/// the pads, plus a quarter of the mean gap from each bay to the nearest bay of the other level,
/// plus a quarter of the same for the movers' rounds and a half for each mover one has more, plus
/// 2 times the share of mechanics the two do not have in common (0 when the sets are equal, 2 when
/// they share none).
double distinctness(const LevelSignature& a, const LevelSignature& b);

}  // namespace getaway::solver
