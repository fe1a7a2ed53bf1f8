#pragma once
// The progress bar of the splash and the loading screen: its fill shows the background load of a
// loader component as it is, with nothing made up: empty until the load begins, then its
// progress, and full in the frame in which the loaded scene takes over. Purely for the eye; the
// loaders do not depend on it.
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

    /// The fraction of the bar filled now, 0..1.
    float shown() const { return shown_; }

    void start() override;
    void update() override;
    void load(engine::FieldReader& f) override;

private:
    BackgroundSceneLoader* source() const;
    engine::Routine follow();
    void refresh();
    float fullWidth_ = 0.0f;
    float shown_ = 0.0f;
    bool following_ = false;
};
