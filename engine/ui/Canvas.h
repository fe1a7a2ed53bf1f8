#pragma once
// A screen-space canvas: the root of a UI hierarchy, laid out in canvas units.
//
// The canvas is 1080 units wide and at least 1920 units high. It is scaled so that the whole
// reference area fits the window (pixels per unit = min(w / 1080, h / 1920)): on a window taller
// than 9:16 the canvas grows downwards to fill it; on a wider window it stays 1080 units wide and
// is centred, with empty bars left and right. Portrait phone layouts therefore stay centred and
// keep their proportions on any window.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/Rect.h"

namespace engine {

class Canvas : public Component {
public:
    /// The area that always fits the window, canvas units.
    Vec2 referenceResolution{1080.0f, 1920.0f};
    /// Canvases draw and take touches in ascending order; the highest is on top.
    int order = 0;

    /// Pixels per canvas unit for a window of `screen` pixels.
    float pixelsPerUnit(Vec2 screen) const;
    /// The canvas area on a window of `screen` pixels.
    Rect screenRect(Vec2 screen) const;
    /// The same, for the runtime's current screen size.
    Rect screenRect() const;
    float pixelsPerUnit() const;

    /// "order": int, "referenceResolution": [w, h].
    void load(FieldReader& f) override;
};

}  // namespace engine
