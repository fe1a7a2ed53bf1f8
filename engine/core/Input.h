#pragma once
// The primary pointer (mouse button or first finger) as seen by one frame.
#include <deque>

#include "engine/core/Math.h"

namespace engine {

struct PointerEvent {
    enum class Kind { Press, Move, Release } kind;
    Vec2 position;  ///< window pixels, origin top-left
};

class Input {
public:
    /// The press began this frame (and was not taken by a UI control).
    bool pointerBegan() const { return began_ && !takenByUi_; }
    /// The button is held (true in the frame the press began too).
    bool pointerHeld() const { return held_ && !takenByUi_; }
    /// The press ended this frame.
    bool pointerEnded() const { return ended_ && !takenByUi_; }
    /// Pointer position in window pixels, origin top-left.
    Vec2 pointerPosition() const { return position_; }

    // Raw state, for the UI, which decides whether a press is its own.
    bool rawBegan() const { return began_; }
    bool rawHeld() const { return held_; }
    bool rawEnded() const { return ended_; }
    /// Marks the current press as the UI's until it is released.
    void takeForUi() { takenByUi_ = true; }
    bool takenByUi() const { return takenByUi_; }
    float wheel() const { return wheel_; }

    /// Queues an event; events are applied at the start of the next frame.
    void queue(PointerEvent e) { queue_.push_back(e); }
    void queueWheel(float amount) { pendingWheel_ += amount; }
    bool hasQueued() const { return !queue_.empty(); }

    /// Applied by the runtime at the start of each frame: moves are applied, and at most one
    /// button change per frame, so that began and ended always fall on separate frames.
    void beginFrame();

private:
    std::deque<PointerEvent> queue_;
    Vec2 position_{0.0f};
    bool began_ = false, held_ = false, ended_ = false, takenByUi_ = false;
    float wheel_ = 0.0f, pendingWheel_ = 0.0f;
};

}  // namespace engine
