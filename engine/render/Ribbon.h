#pragma once
// A line renderer's ribbon: a flat strip through its points, facing up, lifted off the ground,
// with mitred corners and texture coordinates that run along the whole line.
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class LineRenderer;

struct RibbonVertex {
    Vec3 position;
    Vec2 uv;
};

/// Appends the ribbon of `line` (its points in world space, or taken through `objectToWorld`).
/// u = distance still to go to the line's end / its length * scale.x + offset.x: the texture
/// spans the line scale.x times and its u runs against the line, so a pattern pointing towards -u
/// (the "arrow" chevrons) points the way the line goes, and a growing offset (a flowing line)
/// carries the pattern forwards. v runs 0..1 across it, times scale.y plus offset.y. Fewer than
/// two distinct points give nothing. Returns the number of indices appended.
size_t appendRibbon(const LineRenderer& line, const Mat4& objectToWorld, std::vector<RibbonVertex>& vertices,
                    std::vector<uint32_t>& indices);

/// The same for bare points (world space), for callers without a component.
size_t appendRibbon(const std::vector<Vec3>& points, const Mat4* objectToWorld, float width, float lift,
                    Vec2 textureScale, Vec2 textureOffset, std::vector<RibbonVertex>& vertices,
                    std::vector<uint32_t>& indices);

/// Calls `draw(firstSegment, segmentCount, accented)` for each run of neighbouring segments of one
/// colour, in order, over the `segments` segments of a ribbon (a ribbon of n points has n - 1, each
/// 6 indices from the ribbon's first). `accented[i]` non-zero marks segment i; entries past the
/// end of `accented` are plain. Allocates nothing.
template <class Draw>
void forEachColourRun(const std::vector<uint8_t>& accented, size_t segments, Draw&& draw) {
    auto isAccented = [&](size_t i) { return i < accented.size() && accented[i] != 0; };
    size_t first = 0;
    while (first < segments) {
        const bool a = isAccented(first);
        size_t end = first + 1;
        while (end < segments && isAccented(end) == a) ++end;
        draw(first, end - first, a);
        first = end;
    }
}

}  // namespace engine
