#pragma once
// Start-up and scene-load figures: whole processes timed from fork to the first frame of a scene.
#include <vector>

#include "bench/report/Context.h"
#include "bench/report/Table.h"

namespace bench {

/// Process start to the first frame of "Menu" with input live, headless (frames paced on the
/// clock) and in a window, beside an empty program's and an empty SDL2 + OpenGL program's first
/// frame.
void measureStartUp(const Context& ctx, std::vector<Row>& rows);
/// The start of "LoadGame" to the first frame of "Game" with the largest shipped level, beside the
/// loading screen's own wait.
void measureSceneLoads(const Context& ctx, std::vector<Row>& rows);

}  // namespace bench
