#pragma once
// A window run, optionally writing the trace and recording the player's input as a script.
#include <string>

#include "engine/platform/WindowedLoop.h"

namespace engine {
class Runtime;
}

namespace getaway {
struct Options;

namespace script {

/// Loads `firstScene` and runs the window. With `options.record` every frame is 1/60 s of game
/// time and the input goes to that file as a script when the window closes; with
/// `options.script` the script drives the window, 1/60 s a frame, its commands run between
/// frames as in a headless run and its screenshots written after the frame they name; with
/// `options.trace` the trace is written as JSON Lines. Returns the exit code (the script's when
/// one ran).
int runWindowSession(engine::Runtime& rt, engine::WindowOptions window, const Options& options,
                     const std::string& firstScene);

}  // namespace script
}  // namespace getaway
