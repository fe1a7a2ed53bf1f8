#pragma once
// Turns SDL's events into the runtime's input: the primary pointer (left mouse button, or the
// first finger down) in drawable pixels, the wheel, typed text and editing keys, app pauses.
// Presses on the simulated ads go to the ads, not to the game.
#include "engine/core/Input.h"

union SDL_Event;

namespace engine {

class GlWindow;
class Runtime;
struct WindowOptions;

class WindowInput {
public:
    WindowInput(Runtime& rt, const GlWindow& window, const WindowOptions& options)
        : rt_(rt), window_(window), options_(options) {}

    /// Handles one event; false when it asks the run to end (window closed, quit).
    bool handle(const SDL_Event& e);
    /// True once after the screenshot key (F12, or P outside text fields) was pressed.
    bool takeScreenshotRequest();
    /// True while a screenshot key press waits for the next frame (which is then drawn).
    bool screenshotRequested() const { return screenshotRequested_; }

private:
    void pointer(PointerEvent::Kind kind, Vec2 pixels);
    void key(Key k);

    Runtime& rt_;
    const GlWindow& window_;
    const WindowOptions& options_;
    bool mouseDown_ = false;
    bool fingerDown_ = false;
    long long finger_ = 0;
    bool adGesture_ = false;  ///< the held press belongs to the ad overlay
    bool screenshotRequested_ = false;
};

}  // namespace engine
