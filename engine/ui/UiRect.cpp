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
    p.layoutSize = k > 0.0f ? p.rect.size() / k : c.referenceResolution;
    p.minTouch = c.minimumTouchSize();
    p.mirrored = c.rightToLeft();
    return p;
}

}  // namespace

Canvas* canvasOf(const Object& o) {
    const Object* r = &o;
    while (r->parent()) r = r->parent();
    return r->getComponent<Canvas>();
}

UiPlacement placeInParent(const Object& o, const UiPlacement& parent, Vec2 extraScale) {
    const UiRect* r = o.getComponent<UiRect>();
    const Vec2 s = Vec2(o.localScale()) * extraScale;
    const Vec2 k = parent.pixelScale;
    Rect base;
    Vec2 pivotPoint;
    UiPlacement out;
    if (!r) {
        base = parent.rect;
        pivotPoint = base.center();
        out.layoutSize = parent.layoutSize;
    } else if (r->stretch) {
        // Mirrored, the left margin is the right one and the pivot is flipped.
        const float left = parent.mirrored ? r->margin.z : r->margin.x;
        const float right = parent.mirrored ? r->margin.x : r->margin.z;
        const Vec2 pivot = parent.mirrored ? Vec2(1.0f - r->pivot.x, r->pivot.y) : r->pivot;
        base.min = parent.rect.min + Vec2(left, r->margin.y) * k;
        base.max = parent.rect.max - Vec2(right, r->margin.w) * k;
        base.max = glm::max(base.max, base.min);
        pivotPoint = base.min + pivot * base.size();
        out.layoutSize = glm::max(parent.layoutSize - Vec2(r->margin.x + r->margin.z, r->margin.y + r->margin.w),
                                  Vec2(0.0f));
    } else {
        Vec2 sizePx = r->size * k;
        if (parent.minTouch > 0.0f && o.getComponent<Button>()) sizePx = glm::max(sizePx, Vec2(parent.minTouch));
        Vec2 anchor = r->anchor, pivot = r->pivot, position = r->position;
        if (parent.mirrored) {
            anchor.x = 1.0f - anchor.x;
            pivot.x = 1.0f - pivot.x;
            position.x = -position.x;
        }
        pivotPoint = parent.rect.min + anchor * parent.rect.size() + position * k;
        base.min = pivotPoint - pivot * sizePx;
        base.max = base.min + sizePx;
        out.layoutSize = r->size;
    }
    const Vec2 a = pivotPoint + (base.min - pivotPoint) * s;
    const Vec2 b = pivotPoint + (base.max - pivotPoint) * s;
    out.rect = Rect{glm::min(a, b), glm::max(a, b)};
    out.pixelScale = k * glm::abs(s);
    out.minTouch = parent.minTouch;
    out.mirrored = parent.mirrored;
    return out;
}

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
    return placementOf(object(), p) ? p.layoutSize : (stretch ? Vec2(0.0f) : size);
}

void UiRect::load(FieldReader& f) {
    f.read("anchor", anchor);
    f.read("pivot", pivot);
    f.read("position", position);
    if (f.read("size", size) && (size.x < 0.0f || size.y < 0.0f)) {
        f.report("size", "must not be negative");
        size = glm::max(size, Vec2(0.0f));
    }
    f.read("stretch", stretch);
    if (f.has("margin")) {
        const Json& m = f.raw("margin");
        float one = 0.0f;
        Vec4 four(0.0f);
        if (jsonFloat(m, one)) {
            margin = Vec4(one);
        } else if (m.is_array() && m.size() == 4 && jsonFloat(m[0], four.x) && jsonFloat(m[1], four.y) &&
                   jsonFloat(m[2], four.z) && jsonFloat(m[3], four.w)) {
            margin = four;
        } else {
            f.report("margin", "must be a number or [left, top, right, bottom]");
        }
    }
}

}  // namespace engine
