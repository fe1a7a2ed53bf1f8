#pragma once
// Whether a window test can open a real window: a display is named (run under xvfb-run) and SDL
// opens it. The test environment asks SDL for its dummy video driver; a window test lifts that.
#include <cstdlib>
#include <string>

#include "engine/platform/WindowedLoop.h"

/// Empty when a window can be opened; else why not, for the test's skip message.
inline std::string windowDisplayMissing() {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) return "no display (run under xvfb-run to include this test)";
    ::unsetenv("SDL_VIDEODRIVER");
    if (!engine::displayAvailable()) return "SDL cannot open the display";
    return {};
}
