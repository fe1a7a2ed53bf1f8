/*
 * Computes where UI objects land on the screen. A placement starts at the canvas and is passed
 * down the parent chain, with `placeInParent` turning one parent's placement into its child's.
 * Rectangles are in pixels while `layoutSize` stays in canvas units, and `pixelScale` links the
 * two. The UiRect getters repeat that walk on every call, and `load` fills the portrait layout
 * before the landscape one that builds on it.
 */
#include "engine/ui/UiRect.h"

#include <algorithm>

#include "engine/core/FieldReader.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"

namespace engine {

namespace {

UiPlacement canvasPlacement(const Canvas& c) {
    UiPlacement p;
    p.rect = c.screenRect();
    const float k = c.pixelsPerUnit();
    p.pixelScale = Vec2(k);
    // A screen 540 pixels wide at 0.5 pixels per unit is 1080 units wide; a scale of 0 falls back
    // to the reference size instead of dividing.
    p.layoutSize = k > 0.0f ? p.rect.size() / k : c.referenceResolution;
    p.minTouch = c.minimumTouchSize();
    p.mirrored = c.rightToLeft();
    p.landscape = c.landscape();
    return p;
}

}  // namespace

// Only the topmost ancestor is asked, so a Canvas further down the tree is not found.
Canvas* canvasOf(const Object& o) {
    const Object* r = &o;
    while (r->parent()) r = r->parent();
    return r->getComponent<Canvas>();
}

// An object without a UiRect takes its parent's whole box and scales about the centre.
// `extraScale` multiplies the object's own scale and, through `pixelScale`, reaches its children
// too.
UiPlacement placeInParent(const Object& o, const UiPlacement& parent, Vec2 extraScale) {
    const UiRect* r = o.getComponent<UiRect>();
    const Vec2 s = Vec2(o.localScale()) * extraScale;
    const Vec2 k = parent.pixelScale;
    Rect base;
    Vec2 pivotPoint;
    UiPlacement out;
    const UiRect::Layout l = r ? r->layout(parent.landscape) : UiRect::Layout{};
    if (!r) {
        base = parent.rect;
        pivotPoint = base.center();
        out.layoutSize = parent.layoutSize;
    } else if (l.stretch) {
        // Mirrored, the left margin is the right one and the pivot is flipped.
        const float left = parent.mirrored ? l.margin.z : l.margin.x;
        const float right = parent.mirrored ? l.margin.x : l.margin.z;
        const Vec2 pivot = parent.mirrored ? Vec2(1.0f - l.pivot.x, l.pivot.y) : l.pivot;
        base.min = parent.rect.min + Vec2(left, l.margin.y) * k;
        base.max = parent.rect.max - Vec2(right, l.margin.w) * k;
        // Margins wider than the parent would turn the box inside out; it collapses to zero size
        // at its min corner instead.
        base.max = glm::max(base.max, base.min);
        pivotPoint = base.min + pivot * base.size();
        out.layoutSize = glm::max(parent.layoutSize - Vec2(l.margin.x + l.margin.z, l.margin.y + l.margin.w),
                                  Vec2(0.0f));
    } else {
        Vec2 sizePx = l.size * k;
        // Buttons grow to the touch minimum before their own scale applies: 60 x 40 units at 0.5
        // is 30 x 20 pixels, and a minimum of 44 makes it 44 x 44. `layoutSize` keeps the size in
        // units.
        if (parent.minTouch > 0.0f && o.getComponent<Button>()) sizePx = glm::max(sizePx, Vec2(parent.minTouch));
        Vec2 anchor = l.anchor, pivot = l.pivot, position = l.position;
        if (parent.mirrored) {
            anchor.x = 1.0f - anchor.x;
            pivot.x = 1.0f - pivot.x;
            position.x = -position.x;
        }
        // In a parent 1000 pixels wide from 0, at scale 0.5, anchor and pivot 1, position -20 and
        // size 100 give 940..990 across; mirrored, the same values give 10..60.
        pivotPoint = parent.rect.min + anchor * parent.rect.size() + position * k;
        base.min = pivotPoint - pivot * sizePx;
        base.max = base.min + sizePx;
        out.layoutSize = l.size;
    }
    const Vec2 a = pivotPoint + (base.min - pivotPoint) * s;
    const Vec2 b = pivotPoint + (base.max - pivotPoint) * s;
    // A negative scale swaps the corners, so they are sorted again; `pixelScale` takes the
    // absolute value for the same reason.
    out.rect = Rect{glm::min(a, b), glm::max(a, b)};
    out.pixelScale = k * glm::abs(s);
    out.minTouch = parent.minTouch;
    out.mirrored = parent.mirrored;
    out.landscape = parent.landscape;
    return out;
}

// Returns false and leaves `out` alone when the chain exceeds 64 objects or its root has no
// Canvas.
bool placementOf(const Object& o, UiPlacement& out) {
    // The chain from the canvas root down to `o`; UI trees are shallow, so a fixed stack will do.
    constexpr int kMaxDepth = 64;
    const Object* chain[kMaxDepth];
    int n = 0;
    for (const Object* p = &o; p; p = p->parent()) {
        if (n == kMaxDepth) return false;
        chain[n++] = p;
    }
    const Canvas* c = chain[n - 1]->getComponent<Canvas>();
    if (!c) return false;
    UiPlacement p = canvasPlacement(*c);
    // The root sits at n - 1 and is already placed, so the walk starts one below it; for the root
    // itself the loop does not run.
    for (int i = n - 2; i >= 0; --i) p = placeInParent(*chain[i], p);
    out = p;
    return true;
}

UiPlacement rootPlacement(const Canvas& c) { return canvasPlacement(c); }

Rect UiRect::screenRect() const {
    UiPlacement p;
    return placementOf(object(), p) ? p.rect : Rect{};
}

Vec2 UiRect::pixelScale() const {
    UiPlacement p;
    return placementOf(object(), p) ? p.pixelScale : Vec2(0.0f);
}

Vec2 UiRect::layoutSize() const {
    UiPlacement p;
    // Off a canvas a stretched box has no parent size to derive from, so it reports zero; a fixed
    // one reports its `size` field.
    return placementOf(object(), p) ? p.layoutSize : (stretch ? Vec2(0.0f) : size);
}

UiRect::Layout UiRect::layout(bool wide) const {
    if (wide && hasLandscape) return landscape;
    return {anchor, pivot, position, size, stretch, margin};
}

namespace {

/// The placement fields of `f` into `l` (each one left as it was when absent).
void readLayout(FieldReader& f, UiRect::Layout& l) {
    f.read("anchor", l.anchor);
    f.read("pivot", l.pivot);
    f.read("position", l.position);
    if (f.read("size", l.size) && (l.size.x < 0.0f || l.size.y < 0.0f)) {
        f.report("size", "must not be negative");
        // Clamped per axis: (-10, 50) becomes (0, 50).
        l.size = glm::max(l.size, Vec2(0.0f));
    }
    f.read("stretch", l.stretch);
    if (f.has("margin")) {
        const Json& m = f.raw("margin");
        float one = 0.0f;
        // Read into a temporary so that an array with one bad entry does not leave the margin half
        // changed.
        Vec4 four(0.0f);
        if (jsonFloat(m, one)) {
            l.margin = Vec4(one);
        } else if (m.is_array() && m.size() == 4 && jsonFloat(m[0], four.x) && jsonFloat(m[1], four.y) &&
                   jsonFloat(m[2], four.z) && jsonFloat(m[3], four.w)) {
            l.margin = four;
        } else {
            f.report("margin", "must be a number or [left, top, right, bottom]");
        }
    }
}

}  // namespace

void UiRect::load(FieldReader& f) {
    // Starts from the current fields, so those absent from the data keep their values.
    Layout portrait = layout(false);
    readLayout(f, portrait);
    anchor = portrait.anchor, pivot = portrait.pivot, position = portrait.position, size = portrait.size;
    stretch = portrait.stretch, margin = portrait.margin;
    if (f.has("landscape")) {
        const Json& block = f.raw("landscape");
        if (!block.is_object()) {
            f.report("landscape", "must be an object of placement fields");
            return;
        }
        FieldReader inner(f.context(), block, "", "UiRect.landscape");
        // Copied after the portrait fields are read: a block that gives only "position" inherits
        // the rest from portrait.
        landscape = portrait;
        readLayout(inner, landscape);
        inner.reportUnknown({"anchor", "pivot", "position", "size", "stretch", "margin"});
        hasLandscape = true;
    }
}

}  // namespace engine
