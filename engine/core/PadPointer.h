#pragma once
// The pointer steered without a mouse: arrow keys (or WASD) and a pad's stick move a cursor over
// the screen, Space / Enter (or the pad's A button) press and release at it. What it makes are
// ordinary pointer events, so the game draws paths and sends runners through its usual input.
// Every key counts however the frames fall: a tap moves one fixed step, a held key moves at a
// steady speed, and each press and release of the action is sent, in order, even when both came
// between two frames.
#include <deque>

#include "engine/core/Math.h"

namespace engine {

class Input;

class PadPointer {
public:
    enum class Direction { Left, Right, Up, Down };

    /// A direction key or the pad's cross went down or up.
    /// A direction that goes down moves the cursor one step at once (`tapStep`); held on, the
    /// cursor goes on at `kSpeed` from where a steady move would be by then.
    void setDirection(Direction d, bool held);
    /// The pad's stick, each axis from -1 to 1 (small deflections count as none).
    void setStick(Vec2 v);
    /// The action key or button went down (a press at the cursor) or up (the release).
    void setAction(bool held);
    /// The mouse moved: the cursor continues from where it is now, in screen pixels.
    void follow(Vec2 position) { cursor_ = position; }
    /// Called with the pointer's position after each frame's input: when something else moved
    /// the pointer (a mouse, a finger, a script), the cursor continues from there.
    void notice(Vec2 pointer);

    /// Moves the cursor for `dt` seconds of real time, kept on a screen of `screen` pixels, and
    /// queues into `input` a press or release when the action changed and a move while it is held.
    void step(Input& input, double dt, Vec2 screen);

    /// Where the cursor is, in screen pixels, origin top-left.
    Vec2 cursor() const { return cursor_; }
    /// True once after the cursor was moved by keys or the stick (the window then shows it there).
    bool takeMoved();
    /// True while a direction is held or the stick is out of its rest: the cursor moves on every
    /// frame, so a still screen must keep running frames.
    bool steering() const {
        return held_[0] || held_[1] || held_[2] || held_[3] || stick_.x != 0.0f || stick_.y != 0.0f || action_ ||
               !actions_.empty() || taps_.x != 0.0f || taps_.y != 0.0f;
    }

    /// Whether the arrows, Space and the stick steer this pointer (a screen without buttons, a
    /// level's yard) or move the focus between buttons (set by the UI every frame).
    void setKeysSteer(bool steer) { keysSteer_ = steer; }
    bool keysSteer() const { return keysSteer_; }

    /// How far one tap of a direction moves the cursor on a screen of `screen` pixels.
    static float tapStep(Vec2 screen) { return kSpeed * screen.y * kTapSeconds; }

    /// How fast a held key moves the cursor: this share of the screen's height a second.
    static constexpr float kSpeed = 0.5f;
    /// Stick deflections below this are taken as the stick at rest.
    static constexpr float kDeadZone = 0.2f;
    /// A tap moves as far as a held key does in this time, so holding on continues it smoothly.
    static constexpr float kTapSeconds = 1.0f / 30.0f;
    /// The longest step of real time one frame moves the cursor by: a frame after the loop slept
    /// does not jump.
    static constexpr double kMaxStep = 1.0 / 30.0;

private:
    bool held_[4] = {false, false, false, false};
    double heldFor_[4] = {0.0, 0.0, 0.0, 0.0};  ///< seconds each direction has been held
    Vec2 taps_{0.0f};                            ///< taps not yet moved, in steps
    std::deque<bool> actions_;                   ///< presses (true) and releases not yet sent
    Vec2 stick_{0.0f};
    Vec2 cursor_{-1.0f};
    Vec2 seen_{0.0f};
    bool action_ = false, actionSent_ = false;
    bool moved_ = false;
    bool keysSteer_ = true;
};

}  // namespace engine
