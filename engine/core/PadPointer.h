#pragma once
// The pointer steered without a mouse: arrow keys (or WASD) and a pad's stick move a cursor over
// the screen, Space / Enter (or the pad's A button) press and release at it. What it makes are
// ordinary pointer events, so the game draws paths and sends runners through its usual input.
#include "engine/core/Math.h"

namespace engine {

class Input;

class PadPointer {
public:
    enum class Direction { Left, Right, Up, Down };

    /// A direction key or the pad's cross went down or up.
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
        return held_[0] || held_[1] || held_[2] || held_[3] || stick_.x != 0.0f || stick_.y != 0.0f || action_;
    }

    /// How fast a held key moves the cursor: this share of the screen's height a second.
    static constexpr float kSpeed = 0.5f;
    /// Stick deflections below this are taken as the stick at rest.
    static constexpr float kDeadZone = 0.2f;

private:
    bool held_[4] = {false, false, false, false};
    Vec2 stick_{0.0f};
    Vec2 cursor_{-1.0f};
    Vec2 seen_{0.0f};
    bool action_ = false, actionSent_ = false;
    bool moved_ = false;
};

}  // namespace engine
