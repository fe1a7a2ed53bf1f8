#pragma once
// The primary pointer (mouse button or first finger) as seen by one frame.
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

struct PointerEvent {
    enum class Kind { Press, Move, Release } kind;
    Vec2 position;  ///< window pixels, origin top-left
};

/// Editing keys that reach a focused text field. `Compose` carries the text an input method is
/// composing (empty when it ends); `Paste` asks for the clipboard's text.
enum class Key { None, Backspace, Enter, Escape, Left, Right, Home, End, Delete, Paste, Compose };

/// A press of the keys or the pad on a screen of buttons: move the focus (arrows, the stick),
/// the next or previous control (Tab, Shift+Tab), or press the focused one (Enter, Space, A).
enum class Nav { Left, Right, Up, Down, Next, Previous, Press };

/// One step of typing: committed UTF-8 text (key None), an editing key, or a composition.
struct TextEvent {
    Key key = Key::None;
    std::string text;
    /// Compose: where the input method's own cursor stands in `text`, in characters from its
    /// start; -1 (or past the end) puts it at the end.
    int cursor = -1;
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
    void queue(PointerEvent e) {
        if (tap_) tap_->push_back(e);
        queue_.push_back(e);
    }
    /// Every pointer event queued from now on is also appended to `tap` (nullptr: no longer); a
    /// recording of play takes them from there.
    void setQueueTap(std::vector<PointerEvent>* tap) { tap_ = tap; }
    /// Whether the button is held and where the pointer is, as a replay of recorded play starts.
    void setPointerState(Vec2 position, bool held) {
        position_ = position;
        held_ = held;
    }
    void queueWheel(float amount) { pendingWheel_ += amount; }
    bool hasQueued() const { return !queue_.empty(); }
    /// The pointer events queued and not yet applied, oldest first.
    const std::deque<PointerEvent>& queued() const { return queue_; }
    /// True while anything queued (pointer, wheel, text, keys) waits for a frame.
    bool hasPending() const {
        return !queue_.empty() || pendingWheel_ != 0.0f || !pendingText_.empty() || !pendingNav_.empty();
    }

    /// Queues a focus move or press for the next frame.
    void queueNav(Nav n) { pendingNav_.push_back(n); }
    /// The focus moves and presses of this frame, oldest first.
    const std::vector<Nav>& navEvents() const { return nav_; }

    /// Typed UTF-8 text (SDL text input in a window, injected by scripts and tests); delivered
    /// with the next frame, in order with queued keys.
    void queueText(std::string utf8) { pendingText_.push_back({Key::None, std::move(utf8)}); }
    void queueKey(Key key) { pendingText_.push_back({key, {}}); }
    /// The text an input method shows while it composes (replacing the previous one; empty
    /// when composing ends), with its cursor `cursor` characters in (-1: at the end); it becomes
    /// the field's text only when committed by `queueText`.
    void queueComposition(std::string utf8, int cursor = -1) {
        pendingText_.push_back({Key::Compose, std::move(utf8), cursor});
    }
    /// The back key (Esc, a pad's B button) was pressed for this frame.
    bool backPressed() const { return back_; }
    /// Queues a press of the back key for the next frame.
    void queueBack() { pendingBack_ = true; }

    /// What was typed for this frame, oldest first.
    const std::vector<TextEvent>& textEvents() const { return textEvents_; }

    /// Applied by the runtime at the start of each frame: moves are applied, and at most one
    /// button change per frame, so that began and ended always fall on separate frames.
    void beginFrame();

private:
    std::deque<PointerEvent> queue_;
    std::vector<PointerEvent>* tap_ = nullptr;
    Vec2 position_{0.0f};
    bool began_ = false, held_ = false, ended_ = false, takenByUi_ = false;
    bool back_ = false, pendingBack_ = false;
    float wheel_ = 0.0f, pendingWheel_ = 0.0f;
    std::vector<TextEvent> textEvents_, pendingText_;
    std::vector<Nav> nav_, pendingNav_;
};

}  // namespace engine
