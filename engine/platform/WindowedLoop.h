#pragma once
// The windowed run: an SDL2 window with OpenGL drawing, paced to the target frame rate.
//
// Each frame: window and input events are turned into the runtime's pointer, wheel and text
// queues, then one runtime frame advances game time by the real time since the last one (at
// most 0.1 s), drawing included, then the picture is shown. Frames are drawn on demand: one that
// changes nothing on screen is not drawn or shown, and while the screen is still the loop sleeps
// in SDL's event wait until an event or the next deadline (see FrameDemand). While the app is in
// the background (window minimised) no frames run.
#include <functional>
#include <string>

#include "engine/core/Input.h"
#include "engine/core/Math.h"

namespace engine {
class Runtime;

struct WindowOptions {
    int width = 540;               ///< window points; the drawable may be larger on high-DPI screens
    int height = 960;
    std::string screenshot;        ///< PNG written after `screenshotAfter` seconds, then the app quits
    double screenshotAfter = 1.0;
    double seconds = -1;           ///< stop after this much game time (< 0: run until closed)
    std::string record;            ///< write the player's input as a script here
    bool hidden = false;           ///< no visible window (drawing still happens)
    int msaaSamples = 4;           ///< anti-aliasing samples; fewer where the driver offers less
    bool vsync = true;
    /// What a scene that declares no background clears to (tests make it loud).
    Color fallbackClear{0.55f, 0.80f, 0.95f, 1.0f};
    /// Draws the simulated ads' placeholders; off for a store's screenshots (--screenshot-mode).
    bool drawAdPlaceholders = true;
    /// Every frame advances game time by exactly 1/60 s, as headless runs do (recorded sessions
    /// use it, so that they replay headless frame for frame).
    bool fixedTimestep = false;
    /// Losing the focus pauses the game, as going to the background does (a desktop window); a
    /// web page that stays visible plays on.
    bool pauseWhenUnfocused = true;

    /// Called before each frame, also while the app is in the background (the caller then owns
    /// the pausing); false ends the run. A script drives the window this way.
    std::function<bool()> beforeFrame;
    /// Called after each frame is shown; false ends the run.
    std::function<bool()> afterFrame;
    /// Waits for every shown frame to be finished before `afterFrame` (timed runs: what is
    /// reported is when the picture is done, not when it was handed to the driver).
    bool finishFrames = false;
    /// Asked after each frame is drawn: a file to write that frame to as a PNG, or empty.
    std::function<std::string()> screenshotRequest;

    // Hooks for recording a session; `frame` is the frame that will see the input.
    /// Every pointer event the loop queues (presses taken by the ad overlay are not).
    std::function<void(long frame, const PointerEvent&)> onPointerEvent;
    /// Typed text, as queued for the text fields.
    std::function<void(long frame, const std::string& text)> onText;
    /// Editing keys (backspace, enter, escape) queued while a text field is being edited.
    std::function<void(long frame, Key key)> onKey;
};

/// True when a display can be opened: DISPLAY or WAYLAND_DISPLAY is set and SDL video starts
/// with a real driver (not "dummy" or "offscreen"). SDL video then stays initialised, so that
/// the window opened next does not start it again.
bool displayAvailable();
/// Ends SDL, once everything that used it (window, sound) is closed; the last step of a run.
void quitPlatform();
/// Opens the window, sets the SDL platform on the runtime, adds the renderer and runs frames
/// until the window is closed, the runtime quits, `seconds` pass or the screenshot is taken;
/// returns the process exit code. Afterwards the runtime is back on a headless platform.
int runWindowed(Runtime& rt, const WindowOptions& options);

/// The file a key-press screenshot goes to: "<dataDir>/screenshot-YYYYMMDD-HHMMSS.png".
std::string screenshotFileName(const std::string& dataDir);
}  // namespace engine
