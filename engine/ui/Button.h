#pragma once
// A control that runs its click actions when a press that began on it is released on it.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/core/ScreenChanges.h"
#include "engine/core/Math.h"

namespace engine {

class Button : public Component {
public:
    /// One data-bound click action: the named handler of the first component of registry type
    /// `component` on `target`.
    struct Action {
        ObjectHandle target;
        std::string targetName;
        std::string component;
        std::string handler;
    };

    Color color{1.0f, 1.0f, 1.0f, 1.0f};
    /// Shown while held; darker than `color` unless the data sets it.
    Color pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
    float cornerRadius = 0.0f;  ///< canvas units
    std::string texture;
    /// A button that is not interactable still takes the touch, but does not react.
    bool interactable = true;
    /// The clip a press plays (effects bus); "" for none.
    std::string sound = "tap";

    std::vector<Action> onClick;
    /// Actions added by code, run after the data-bound ones, in the order added.
    std::vector<std::function<void()>> listeners;
    void addListener(std::function<void()> fn) { listeners.push_back(std::move(fn)); }

    /// Runs the click actions now (what a completed tap does); nothing when not interactable.
    void click();
    /// True while a press that began on the button is held over it.
    bool pressed() const { return pressed_; }
    void setPressed(bool on) {
        if (on != pressed_) ScreenChanges::note();
        pressed_ = on;
    }

    /// "color", "pressedColor", "cornerRadius", "texture", "interactable", "sound",
    /// "onClick": [{"target": "Object", "component": "Type", "handler": "Name"}].
    void load(FieldReader& f) override;

private:
    bool pressed_ = false;
};

/// Reads the list of click actions in `field` of `owner`'s data; mistakes are reported through `f`.
void readClickActions(FieldReader& f, const std::string& field, std::vector<Button::Action>& out, Component& owner);
/// Runs `actions` as a click of `owner` does: each named handler in turn; a missing target,
/// component or handler is reported and skipped.
void runClickActions(Component& owner, const std::vector<Button::Action>& actions);

}  // namespace engine
