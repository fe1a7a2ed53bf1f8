#pragma once
// The focus of the keys and the pad. On a screen of buttons (consent, menu, popups, win, game
// over) the arrows, Tab and the stick move it from button to button and Enter, Space or A press
// the focused one; on a screen played with the pointer (a canvas with `pointerPlay`, a level's
// yard) the keys steer the pointer, and Tab takes the focus to the screen's buttons and, past the
// last of them, back to the yard. A press of the mouse or a finger hides the focus.
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Rect.h"

namespace engine {

class Runtime;
class UiSystem;

class KeyFocus {
public:
    /// Applies this frame's focus moves and presses, and tells the pad pointer whether the
    /// keys steer it.
    void update(Runtime& rt, UiSystem& ui);
    /// The button the focus is on while it is shown, or null.
    Button* shown() const { return visible_ ? focused_.get() : nullptr; }
    /// The button the focus is on, shown or not.
    Button* focused() const { return focused_.get(); }

    /// The focus's ring is this share of the screen's shorter side thick.
    static constexpr float kRingShare = 0.008f;

private:
    struct Candidate {
        Button* button;
        Rect rect;
        bool onPointerPlay;  ///< on a canvas whose open area is played with the pointer
    };
    std::vector<Candidate> candidates(Runtime& rt, UiSystem& ui) const;
    void apply(Nav nav, const std::vector<Candidate>& all, bool yard);
    void focus(Button* b);

    Handle<Button> focused_;
    bool visible_ = false;
};

}  // namespace engine
