#pragma once
// A screen element's entrance: it appears at a fraction of its size and grows to its own with
// an ease, after a delay, so that a screen's parts arrive one after another. The element keeps
// its centre (it scales about its pivot), so a button takes taps where it will be throughout.
#include "engine/core/Component.h"
#include "engine/ui/Tween.h"

namespace engine {

class Entrance : public Component {
public:
    /// Seconds after the scene's first frame before the element starts to grow.
    float delay = 0.0f;
    float duration = 0.45f;
    /// The fraction of its size it starts at.
    float from = 0.0f;
    Ease ease = Ease::OutBack;

    /// "delay", "duration", "from", "ease": "outBack" | "outCubic" | "outElastic" | "outBounce" | "linear".
    void load(FieldReader& f) override;
    void start() override;

private:
    Routine enter(Vec3 size);
};

}  // namespace engine
