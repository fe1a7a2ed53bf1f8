#pragma once
// A switch drawn on its button: ON and OFF read at a glance by colour and by where the knob
// sits (right and bright when on, left and dim when off), not only by the word beside the knob.
// Whoever owns the setting calls `setOn`; the button's own click stays the owner's handler.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/core/Math.h"

namespace engine {

class Switch : public Component {
public:
    /// The round knob inside the button (a child with a UiRect), moved from end to end.
    ObjectHandle knob;
    /// The word (ON / OFF) beside the knob, a child with a UiRect; kept on the knob's free side.
    ObjectHandle label;
    Color onColor{0.18f, 0.77f, 0.71f, 1.0f};
    Color offColor{0.29f, 0.33f, 0.45f, 1.0f};

    /// Shows the switch on or off; nothing changes when it already shows that.
    void setOn(bool on);
    /// What it shows; false before the first `setOn`.
    bool on() const { return shown_ == 1; }

    /// Canvas units between the knob and the button's edge.
    static constexpr float kKnobInset = 8.0f;

    /// "knob", "label": object names; "onColor", "offColor": colours.
    void load(FieldReader& f) override;

private:
    int shown_ = -1;
};

}  // namespace engine
