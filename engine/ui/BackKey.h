#pragma once
// What "back" (Esc, a pad's B button) does on a screen: the click actions of the control that
// does the same by touch, so both go through one handler. Of the active ones, the highest
// `priority` answers (a popup over its screen), and only that one.
#include <vector>

#include "engine/core/Component.h"
#include "engine/ui/Button.h"

namespace engine {

class Runtime;

class BackKey : public Component {
public:
    /// A popup's back key sits above its screen's.
    int priority = 0;
    std::vector<Button::Action> onBack;

    /// "priority", "onBack": [{"target": "Object", "component": "Type", "handler": "Name"}].
    void load(FieldReader& f) override;
};

/// Runs the back actions of the active back key with the highest priority (the one found last
/// among equals); false when no back key is active. Called once for each press of back.
bool pressBack(Runtime& rt);

}  // namespace engine
