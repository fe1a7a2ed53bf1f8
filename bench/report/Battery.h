#pragma once
// What the game costs while nothing happens and how fast it opens and closes, in a window:
// idle CPU of a still menu and of a level, shared libraries loaded, the first frame after the
// process starts, and the exit after the menu is live, each beside an empty SDL2 + OpenGL program.
#include <vector>

#include "bench/report/Context.h"
#include "bench/report/Table.h"

namespace bench {

/// Adds the rows; nothing without a display.
void measureBattery(const Context& ctx, std::vector<Row>& rows);

}  // namespace bench
