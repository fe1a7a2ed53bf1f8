#pragma once
// The progress bar of the splash and the loading screen: its fill follows the background load of
// a loader component. Purely for the eye; the loaders do not depend on it.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class UiRect;
}
class BackgroundSceneLoader;

class LoadingBar : public engine::Component {
public:
    /// The object whose `LoadScene` or `LoadGameScene` is followed.
    engine::ObjectHandle loader;
    /// The fill, anchored at the bar's left edge; its width grows from 0 to its laid-out width.
    engine::Handle<engine::UiRect> fill;
    /// How quickly the fill catches up with the load, per second.
    float catchUpRate = 12.0f;

    /// The fraction of the bar filled now, 0..1.
    float shown() const { return shown_; }

    void start() override;
    void update() override;
    void load(engine::FieldReader& f) override;

private:
    BackgroundSceneLoader* source() const;
    float fullWidth_ = 0.0f;
    float shown_ = 0.0f;
};
