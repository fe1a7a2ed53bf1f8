#pragma once
// Peak resident memory of whole runs, and the solver's throughput over every shipped level.
#include <vector>

#include "bench/report/Benchmarks.h"
#include "bench/report/Context.h"
#include "bench/report/Table.h"

namespace bench {

/// Plays all shipped levels with the solver: its peak memory and its simulated frames per
/// second (beside the "Game" frame rate from the frame benchmark); then the windowed
/// menu's peak memory beside the empty SDL2 + OpenGL program's.
void measureSolverAndMemory(const Context& ctx, const CaseResults& frame, std::vector<Row>& rows);

}  // namespace bench
