#pragma once
// The browser's frame loop: the page's canvas with a WebGL2 context, frames driven by the
// browser's animation frames (emscripten_set_main_loop), the same frame steps as the desktop
// window's loop (see WindowedLoop.h): events turned into the runtime's input, then one runtime
// frame drawn only when something on screen changes; a still screen costs each animation frame
// one cheap check and nothing else.
//
// Besides: a page hidden (another tab, the phone's home screen) or being left is the app's pause,
// and its store is saved; the first picture of a new screen waits (a second at most) until the
// save before it is in IndexedDB, so a page closed on the win screen keeps the win; a lost WebGL
// context is rebuilt when the browser gives it back.
#include "engine/platform/WindowedLoop.h"

namespace engine {
class Runtime;

/// Longest a new screen's first picture waits for the save before it, seconds.
inline constexpr double kSaveHoldSeconds = 1.0;

/// Opens the canvas and sets the web platform on the runtime; then, in tasks of their own (so
/// that the page stays responsive), adds the renderer, the input and the faces, and hands
/// frames to the browser. Returns at once (false with a logged error when no WebGL2 context is
/// made; a later failure is logged too).
/// The runtime must outlive the page: it is never destroyed.
bool runInBrowser(Runtime& rt, const WindowOptions& options);

}  // namespace engine
