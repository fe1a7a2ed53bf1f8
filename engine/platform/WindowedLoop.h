#pragma once
// The windowed run: an SDL2 window with OpenGL drawing, paced to the target frame rate.
#include <string>

namespace engine {
class Runtime;

struct WindowOptions {
    int width = 540;
    int height = 960;
    std::string screenshot;        ///< PNG written after `screenshotAfter` seconds, then the app quits
    double screenshotAfter = 1.0;
    double seconds = -1;           ///< stop after this much game time (< 0: run until closed)
    std::string record;            ///< write the player's input as a script here
};

/// True when a display can be opened (SDL video initialises and a window can be made).
bool displayAvailable();
/// Runs frames in a window until it is closed; returns the process exit code.
int runWindowed(Runtime& rt, const WindowOptions& options);
}  // namespace engine
