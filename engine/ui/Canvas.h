#pragma once
// A screen-space canvas: the root of a UI hierarchy, laid out in canvas units.
//
// The canvas covers the window's safe area (the window less the platform's insets for notches
// and system bars). It is scaled so that the 1080 x 1920 reference area fits that area (pixels
// per unit = min(w / 1080, h / 1920)), and it fills the rest: on a window taller than 9:16 it
// grows downwards, on a wider one (a tablet, a landscape screen) it grows sideways. Controls
// anchored to an edge therefore stay at that edge, and centred ones stay centred, on any window.
//
// A canvas with a `landscapeReferenceResolution` is laid out in landscape on a window wider than
// tall: that area (say 1920 x 1080) is the one that fits, and its objects take their `landscape`
// placement (UiRect). A phone held sideways then shows its controls at a size a finger can use
// instead of a portrait screen shrunk to the window's height.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/Rect.h"

namespace engine {

class Canvas : public Component {
public:
    /// The area that always fits the window, canvas units.
    Vec2 referenceResolution{1080.0f, 1920.0f};
    /// The area that fits a window wider than tall, canvas units; zero: the canvas keeps its
    /// portrait layout on every window.
    Vec2 landscapeReferenceResolution{0.0f};
    /// Canvases draw and take touches in ascending order; the highest is on top.
    int order = 0;
    /// The screen around this canvas's controls is played with the pointer (a level's yard):
    /// keys and the stick steer the pointer there, and Tab takes the focus to the controls
    /// and back. Elsewhere they move the focus between the controls.
    bool pointerPlay = false;

    /// Pixels per canvas unit for a window of `screen` pixels with the given safe-area insets
    /// (left, top, right, bottom; pixels).
    float pixelsPerUnit(Vec2 screen, Vec4 insets = Vec4(0.0f)) const;
    /// The canvas area on such a window: the safe area, pixels.
    Rect screenRect(Vec2 screen, Vec4 insets = Vec4(0.0f)) const;
    /// The same, for the runtime's current screen size and insets.
    Rect screenRect() const;
    float pixelsPerUnit() const;
    /// True when the canvas is laid out in landscape on such a window (or the current one).
    bool landscape(Vec2 screen, Vec4 insets = Vec4(0.0f)) const;
    bool landscape() const;
    /// The smallest side a button gets on screen, pixels: 44 layout points at the platform's UI scale.
    float minimumTouchSize() const;
    static constexpr float kMinimumTouchPoints = 44.0f;

    /// The player's language reads right to left: the canvas is laid out mirrored (anchors,
    /// pivots and offsets flipped left for right), as a player of that language expects rows,
    /// columns and the back and close controls. The scene behind it is not mirrored.
    bool rightToLeft() const;

    /// "order": int, "referenceResolution": [w, h], "landscapeReferenceResolution": [w, h],
    /// "pointerPlay": bool.
    void load(FieldReader& f) override;
};

}  // namespace engine
