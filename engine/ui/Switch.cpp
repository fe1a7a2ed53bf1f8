/*
 * Shows a boolean on a button: `setOn` recolours the Button, moves the knob to one end and gives
 * the label the room left over, while `load` reads the child names and colours. The Button, the
 * knob and the label are optional, but the label is laid out only when the knob has a UiRect to
 * measure.
 */
#include "engine/ui/Switch.h"

#include "engine/core/FieldReader.h"
#include "engine/core/Object.h"
#include "engine/core/ScreenChanges.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiRect.h"

namespace engine {

namespace {

/// The same colour a fifth darker, for the button held down.
Color held(Color c) { return Color(Vec3(c) * 0.8f, c.a); }

}  // namespace

void Switch::setOn(bool on) {
    // `shown_` starts at -1, which equals neither 0 nor 1, so a first `setOn(false)` still applies
    // the look.
    if (shown_ == int(on)) return;
    shown_ = int(on);
    if (Button* b = object().getComponent<Button>()) {
        b->color = on ? onColor : offColor;
        b->pressedColor = held(b->color);
    }
    const Object* k = knob.get();
    UiRect* kr = k ? k->getComponent<UiRect>() : nullptr;
    if (kr) {
        kr->anchor = Vec2(on ? 1.0f : 0.0f, 0.5f);
        kr->pivot = kr->anchor;
        kr->position = Vec2(on ? -kKnobInset : kKnobInset, 0.0f);
        // A landscape block would win over the fields just set on a wide screen.
        kr->hasLandscape = false;
    }
    if (const Object* l = label.get())
        if (UiRect* lr = l->getComponent<UiRect>(); lr && kr) {
            // The word fills the part of the button the knob leaves free.
            const float taken = kr->size.x + 2.0f * kKnobInset;
            lr->stretch = true;
            // With a knob 40 wide, `taken` is 56: on gives margins left 8, right 56.
            lr->margin = on ? Vec4(kKnobInset, 0.0f, taken, 0.0f) : Vec4(taken, 0.0f, kKnobInset, 0.0f);
            lr->hasLandscape = false;
        }
    ScreenChanges::note();
}

void Switch::load(FieldReader& f) {
    f.readObject("knob", knob);
    f.readObject("label", label);
    f.readColor("onColor", onColor);
    f.readColor("offColor", offColor);
}

}  // namespace engine
