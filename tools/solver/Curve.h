#pragma once
// The difficulty curve over the levels in their order of play: each level's first-try win rate
// under the player family (its median over the family's members, and the range between the
// hardest and the easiest member) against a straight target line from about 95% at the first
// level to about 25% at the last, and the table that reports it.
#include <string>
#include <vector>

#include "tools/solver/Solver.h"

namespace getaway::solver {

struct CurveRow {
    std::string level;
    /// The level file's own "chapter" and "introduces" (what it brings in first), if any.
    std::string chapter, introduces;
    std::string family;
    int runners = 0;
    bool solved = false;
    /// Each family member's first-try win rate, 0..1, in the family's order.
    std::vector<double> memberRates;
    /// Seconds; infinity when no mover times any tap.
    double narrowestWindow = 0.0;

    /// The median over the members (0 without any).
    double winRate() const;
    double lowest() const;
    double highest() const;
};

/// The curve's shape: the target falls in a straight line from `first` at the first level to
/// `last` at the last; every level within `tolerance` of its target, none more than `rise` easier
/// than the level before it (all in win-rate points), and, under every member, each block of
/// `block` levels no easier than the block before it.
struct CurveGoal {
    double first = 95.0, last = 25.0;
    double tolerance = 7.0;
    double rise = 5.0;
    size_t block = 5;
    /// A block counts as easier than the one before only by more than this (win-rate points): the
    /// resolution of one member's figure (its tries give it about this much either way), so that a
    /// member who wins nearly every try, or nearly none, is not read as reordering the blocks.
    double blockResolution = 3.0;
    /// A tap rule wins a level when one of its members wins at least this share of tries; every
    /// level must be won by every rule (a level only one way of tapping wins is a design fault).
    double ruleWins = 0.05;
    double target(size_t index, size_t count) const {
        return count > 1 ? first + (last - first) * double(index) / double(count - 1) : first;
    }
};

/// Empty when the rates (percent, in order of play) keep to `goal`; else the first reasons why not.
std::string curveFaults(const std::vector<double>& ratesPercent, const CurveGoal& goal = {});

/// Empty when, for one member's rates (percent, in order of play), the mean of every block of
/// `goal.block` levels is no higher than the block's before it (by more than
/// `goal.blockResolution`); else the first block that rises.
std::string blockFaults(const std::vector<double>& ratesPercent, const CurveGoal& goal = {});

/// What a table was measured on, printed above it.
struct Provenance {
    std::string levelData, solver, family;
    int triesPerMember = 0;
    std::vector<std::string> memberNames;
    /// Each member's tap rule, as a name (members of one rule share it), in the family's order.
    std::vector<std::string> memberRules;
};

/// The report: one row per level, then the line "curve holds: yes" or "curve holds: no (...)".
std::string curveTable(const std::vector<CurveRow>& rows, const Provenance& provenance, const CurveGoal& goal = {});

}  // namespace getaway::solver
