#pragma once
// An axis-aligned rectangle in window pixels (origin top-left, y down).
#include <algorithm>

#include "engine/core/Math.h"

namespace engine {

struct Rect {
    Vec2 min{0.0f};
    Vec2 max{0.0f};

    Vec2 size() const { return max - min; }
    Vec2 center() const { return (min + max) * 0.5f; }
    float width() const { return max.x - min.x; }
    float height() const { return max.y - min.y; }
    /// Edges on min are inside, edges on max are not, so neighbouring rects never both claim a point.
    bool contains(Vec2 p) const { return p.x >= min.x && p.y >= min.y && p.x < max.x && p.y < max.y; }
    bool empty() const { return !(max.x > min.x && max.y > min.y); }
    Rect intersect(const Rect& o) const {
        Rect r{glm::max(min, o.min), glm::min(max, o.max)};
        r.max = glm::max(r.max, r.min);
        return r;
    }
    bool operator==(const Rect&) const = default;
};

}  // namespace engine
