#pragma once
// Turns SDL's events into the runtime's input: the primary pointer (left mouse button, or the
// first finger down) in drawable pixels, the wheel, typed text and editing keys, app pauses.
// While the full-screen ad is up, presses, keys and the pad's buttons go to it alone: Esc or B (and
// Enter, Space or A, the press of its only control) close it once its close button shows, as that
// button does, and nothing reaches the scene behind it.
//
// Keys: Esc is back; arrows / WASD move the pointer's cursor and Space / Enter press at it;
// F11 or Alt+Enter switch full screen; F12 writes a screenshot. A game pad does the same with
// its left stick or cross (cursor), A (press) and B (back). Losing the focus pauses the app.
#include <vector>

#include "engine/core/Input.h"
#include "engine/core/Math.h"

union SDL_Event;
struct _SDL_GameController;

namespace engine {

class GlWindow;
class Runtime;
struct WindowOptions;

class WindowInput {
public:
    WindowInput(Runtime& rt, const GlWindow& window, const WindowOptions& options);
    ~WindowInput();
    WindowInput(const WindowInput&) = delete;
    WindowInput& operator=(const WindowInput&) = delete;

    /// Starts SDL's game pads once (those plugged in already are announced as added, so none is
    /// missed). The loop calls it when the first frame is up: the device scan is no part of it.
    void startPads();
    /// Handles one event; false when it asks the run to end (window closed, quit).
    bool handle(const SDL_Event& e);
    /// True once after the screenshot key (F12) was pressed.
    bool takeScreenshotRequest();
    /// True while a screenshot key press waits for the next frame (which is then drawn).
    bool screenshotRequested() const { return screenshotRequested_; }

private:
    void pointer(PointerEvent::Kind kind, Vec2 pixels);
    void key(Key k);
    /// True while the full-screen ad covers the game.
    bool adOnTop() const;
    /// A key or pad button for the ad: back or a press of its close control.
    void pressAd(bool back);
    void keyboard(int sym, int mod, bool down, bool repeat);
    void padButton(int button, bool down);
    /// The stick moved: it steers the pointer, or (on a screen of buttons) moves the focus.
    void stickMoved();
    static constexpr float kStickPush = 0.5f, kStickRelease = 0.3f;

    Runtime& rt_;
    const GlWindow& window_;
    const WindowOptions& options_;
    bool mouseDown_ = false;
    bool fingerDown_ = false;
    long long finger_ = 0;
    bool adGesture_ = false;  ///< the held press belongs to the ad overlay
    bool screenshotRequested_ = false;
    std::vector<_SDL_GameController*> pads_;
    bool padsOn_ = false;
    bool padsTried_ = false;
    Vec2 stick_{0.0f};
    bool stickNav_ = false;  ///< the stick's push has moved the focus; it must come back first
};

}  // namespace engine
