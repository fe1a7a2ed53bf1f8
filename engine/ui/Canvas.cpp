#include "engine/ui/Canvas.h"

#include <algorithm>

#include "engine/core/FieldReader.h"
#include "engine/core/Runtime.h"

namespace engine {

float Canvas::pixelsPerUnit(Vec2 screen) const {
    const Vec2 ref = glm::max(referenceResolution, Vec2(1.0f));
    return std::max(0.0f, std::min(screen.x / ref.x, screen.y / ref.y));
}

Rect Canvas::screenRect(Vec2 screen) const {
    const float k = pixelsPerUnit(screen);
    // Full height always; the width is the reference width, which never exceeds the window.
    const float width = std::min(screen.x, referenceResolution.x * k);
    const float left = (screen.x - width) * 0.5f;
    return Rect{{left, 0.0f}, {left + width, screen.y}};
}

Rect Canvas::screenRect() const { return screenRect(runtime().platform().screenSize()); }
float Canvas::pixelsPerUnit() const { return pixelsPerUnit(runtime().platform().screenSize()); }

void Canvas::load(FieldReader& f) {
    f.read("order", order);
    if (f.read("referenceResolution", referenceResolution) &&
        (referenceResolution.x <= 0.0f || referenceResolution.y <= 0.0f)) {
        f.report("referenceResolution", "must be positive; using 1080 x 1920");
        referenceResolution = {1080.0f, 1920.0f};
    }
}

}  // namespace engine
