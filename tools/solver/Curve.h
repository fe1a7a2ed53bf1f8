#pragma once
// The difficulty curve over the levels in their order of play: the player model's first-try win
// rate of each level against a straight target line from about 95% at the first level to about
// 25% at the last, and the table that reports it.
#include <string>
#include <vector>

#include "tools/solver/Solver.h"

namespace getaway::solver {

struct CurveRow {
    std::string level;
    std::string family;
    int runners = 0;
    bool solved = false;
    /// The player model's first-try win rate, 0..1.
    double winRate = 0.0;
    /// Seconds; infinity when no guard times any tap.
    double narrowestWindow = 0.0;
};

/// The curve's shape: the target falls in a straight line from `first` at the first level to
/// `last` at the last; every level within `tolerance` of its target, none more than `rise` easier
/// than the level before it (all in win-rate points).
struct CurveGoal {
    double first = 95.0, last = 25.0;
    double tolerance = 7.0;
    double rise = 5.0;
    double target(size_t index, size_t count) const {
        return count > 1 ? first + (last - first) * double(index) / double(count - 1) : first;
    }
};

/// Empty when the rates (percent, in order of play) keep to `goal`; else the first reasons why not.
std::string curveFaults(const std::vector<double>& ratesPercent, const CurveGoal& goal = {});

/// The report: one row per level, then the line "curve holds: yes" or "curve holds: no (...)".
std::string curveTable(const std::vector<CurveRow>& rows, int tries, const CurveGoal& goal = {});

}  // namespace getaway::solver
