#pragma once
// Where a UI object sits inside its parent's rect.
//
// Canvas units, y down: `position` is the offset of the object's pivot from its anchor point.
// anchor [0,0] is the parent's top-left corner, [1,1] its bottom-right, [0.5,0.5] its centre.
// The object's local scale scales its rect about its pivot, and children inherit that scale (a
// popup whose scale animates from 0 to 1 grows with everything in it).
//
// On a canvas laid out in landscape (a window wider than tall, see `Canvas`), an object with a
// `landscape` block is placed by it instead: the same fields, each one the portrait value when
// the block leaves it out. A phone held sideways gets a layout of its own, not a shrunk portrait.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/Rect.h"

namespace engine {

class UiRect : public Component {
public:
    Vec2 anchor{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 position{0.0f};
    Vec2 size{100.0f, 100.0f};
    /// Fill the parent's rect, inset by `margin`; `size`, `anchor` and `position` are then unused.
    bool stretch = false;
    /// left, top, right, bottom; canvas units.
    Vec4 margin{0.0f};

    /// Where the object sits on a landscape canvas; the portrait fields when `hasLandscape` is false.
    struct Layout {
        Vec2 anchor, pivot, position, size;
        bool stretch;
        Vec4 margin;
    };
    bool hasLandscape = false;
    Layout landscape{};
    /// The fields in force on a canvas laid out in landscape (`wide`) or in portrait.
    Layout layout(bool wide) const;

    /// The rect on screen in window pixels, with the local scales of this object and its
    /// ancestors applied. Empty when the object is not under a canvas.
    Rect screenRect() const;
    /// Pixels per canvas unit of this object's content (canvas scale times inherited scales).
    Vec2 pixelScale() const;
    /// Width and height in canvas units, ignoring scales (what the layout asked for).
    Vec2 layoutSize() const;

    /// "anchor", "pivot", "position", "size": [x, y]; "stretch": bool; "margin": number or
    /// [left, top, right, bottom]; "landscape": {the same fields}.
    void load(FieldReader& f) override;
};

/// The placement of one UI object, resolved against its parent.
struct UiPlacement {
    Rect rect;          ///< pixels
    Vec2 pixelScale{1}; ///< pixels per canvas unit for children
    Vec2 layoutSize{0}; ///< canvas units, scales ignored
    /// The smallest side of a button, pixels before scales (the canvas's minimum touch size).
    float minTouch = 0.0f;
    /// Laid out right to left: an object's anchor, pivot, offset and side margins are mirrored.
    bool mirrored = false;
    /// The canvas is laid out in landscape: objects use their `landscape` blocks.
    bool landscape = false;
};

/// The canvas an object belongs to (on its root), or null.
class Canvas;
Canvas* canvasOf(const Object& o);
/// Places `o` inside its parent's placement, applying `extraScale` (visual only) on top of the
/// object's local scale. Objects without a UiRect fill their parent. A button smaller than the
/// minimum touch size grows to it about its pivot (before scales, so a popup growing from 0
/// still grows its buttons from 0).
UiPlacement placeInParent(const Object& o, const UiPlacement& parent, Vec2 extraScale = Vec2(1.0f));
/// The placement of a canvas root: the canvas area at the runtime's screen size.
UiPlacement rootPlacement(const Canvas& c);
/// Resolves an object's placement by walking up to its canvas; false when it has none.
bool placementOf(const Object& o, UiPlacement& out);

}  // namespace engine
