#pragma once
// The animation scheme every popup of the menu shares: the popup opens when its own object is
// switched on (its panel grows from nothing, overshooting a little) and closes by shrinking its
// panel, after which its own object is switched off.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

class PopupBase : public engine::Component {
public:
    /// Growing from scale 0 to 1, seconds.
    static constexpr float kOpenSeconds = 0.5f;
    /// Shrinking to scale 0, seconds.
    static constexpr float kCloseSeconds = 0.2f;

    /// The visual panel whose scale is animated; it lies inside the popup's own object.
    engine::ObjectHandle popup;

    /// Sets the panel to scale 0 at once, then grows it to 1 (out-back). Runs at every
    /// activation of the own object.
    void OpenPopup();
    /// Shrinks the panel to 0 (out-expo), then switches the own object off. Returns at once;
    /// the popup stays on screen while it shrinks.
    void ClosePopup();

    /// Opens the popup, and on the first activation in the component's life also runs
    /// `onFirstActivation`.
    void onEnable() override;

protected:
    /// Once per component life, after the opening animation has started.
    virtual void onFirstActivation() {}
    /// Binds "popup" (required).
    void loadPopup(engine::FieldReader& f);

private:
    bool activatedBefore_ = false;
};
