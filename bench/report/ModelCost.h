#pragma once
// What the models cost: the "Game" scene drawn with today's data beside the same build drawing
// the game as it was before it had models (boxes, capsules and spheres: the data of the commit
// before the first model, taken from the repository's history, with today's levels and texts so
// that both sides play the same level and show the same words). Peak memory of the first level
// standing, and the drawn frames of the frame benchmark.
#include <vector>

#include "bench/report/Benchmarks.h"
#include "bench/report/Context.h"
#include "bench/report/Table.h"

namespace bench {

/// `frame` is this run's frame benchmark with today's data (empty: the frame rows are not
/// measured). Rows say "not measured" without a display, or where the repository's history is not
/// at hand (an exported tree, a shallow clone).
void modelCostRows(const Context& ctx, const CaseResults& frame, std::vector<Row>& rows);

}  // namespace bench
