#pragma once
// One row of the difficulty table: a level solved, then its winning play tried by every member
// of the player family, and the row sent between processes as one line of text.
#include <string>

#include "tools/solver/Curve.h"
#include "tools/solver/Solver.h"

namespace getaway::solver {

/// Solves `levelFile` and, when it is won, tries the play `triesPerMember` times with each member
/// of the family (spread evenly over the member's seeds). Chapter and what the level introduces
/// are read off the level file's top-level "chapter" and "introduces".
CurveRow measureLevel(const std::string& levelFile, int triesPerMember, const Options& options = {});

/// The row as one line (without its level name), and back; false when the text is not such a line.
std::string rowLine(const CurveRow& row);
bool parseRowLine(const std::string& text, CurveRow& row);

}  // namespace getaway::solver
