/*
 * Works out which part of the window a canvas covers and how many pixels one canvas unit takes.
 * The safe area comes first, its shape then picks the reference area, and the tighter axis sets
 * the scale. Nothing is cached: the overloads without arguments ask the platform on each call.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>

#include "engine/core/FieldReader.h"
#include "engine/core/Runtime.h"

namespace engine {

Rect Canvas::screenRect(Vec2 screen, Vec4 insets) const {
    // Insets that would leave nothing are not honoured: a sliver of UI is worse than a notch.
    insets = glm::max(insets, Vec4(0.0f));
    // Each axis is judged by itself: on a 1000 pixel wide screen, 300 + 199 is kept, while 300 +
    // 200 drops both sides.
    if (insets.x + insets.z >= screen.x * 0.5f) insets.x = insets.z = 0.0f;
    if (insets.y + insets.w >= screen.y * 0.5f) insets.y = insets.w = 0.0f;
    return Rect{{insets.x, insets.y}, {std::max(insets.x, screen.x - insets.z), std::max(insets.y, screen.y - insets.w)}};
}

bool Canvas::landscape(Vec2 screen, Vec4 insets) const {
    if (landscapeReferenceResolution.x <= 0.0f || landscapeReferenceResolution.y <= 0.0f) return false;
    // The safe area decides, not the window: 1000 x 960 with 50 pixels off left and right is 900 x
    // 960, so portrait. A square counts as portrait too.
    const Vec2 area = screenRect(screen, insets).size();
    return area.x > area.y;
}

bool Canvas::landscape() const {
    const Platform& p = runtime().platform();
    return landscape(p.screenSize(), p.safeAreaInsets());
}

float Canvas::pixelsPerUnit(Vec2 screen, Vec4 insets) const {
    // The floor of 1 keeps the divisions below valid when code sets a reference side to zero.
    const Vec2 ref = glm::max(landscape(screen, insets) ? landscapeReferenceResolution : referenceResolution, Vec2(1.0f));
    const Vec2 area = screenRect(screen, insets).size();
    return std::max(0.0f, std::min(area.x / ref.x, area.y / ref.y));
}

Rect Canvas::screenRect() const {
    const Platform& p = runtime().platform();
    return screenRect(p.screenSize(), p.safeAreaInsets());
}

float Canvas::pixelsPerUnit() const {
    const Platform& p = runtime().platform();
    return pixelsPerUnit(p.screenSize(), p.safeAreaInsets());
}

bool Canvas::rightToLeft() const { return runtime().rightToLeft(); }

float Canvas::minimumTouchSize() const { return kMinimumTouchPoints * std::max(0.1f, runtime().platform().uiScale()); }

void Canvas::load(FieldReader& f) {
    f.read("order", order);
    f.read("pointerPlay", pointerPlay);
    if (f.read("referenceResolution", referenceResolution) &&
        (referenceResolution.x <= 0.0f || referenceResolution.y <= 0.0f)) {
        f.report("referenceResolution", "must be positive; using 1080 x 1920");
        referenceResolution = {1080.0f, 1920.0f};
    }
    if (f.read("landscapeReferenceResolution", landscapeReferenceResolution) &&
        (landscapeReferenceResolution.x <= 0.0f || landscapeReferenceResolution.y <= 0.0f)) {
        f.report("landscapeReferenceResolution", "must be positive; keeping the portrait layout");
        // Zero is what `landscape` tests for to stay in portrait.
        landscapeReferenceResolution = Vec2(0.0f);
    }
}

}  // namespace engine
