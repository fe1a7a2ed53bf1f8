/*
 * Builds one flat strip per line: each point becomes a pair of vertices pushed left and right of
 * the line in the ground plane, and each pair of neighbouring points becomes two triangles. The
 * component overload only unpacks its settings and calls the other. Results are appended, so
 * several ribbons can share the two arrays, and a call that returns 0 leaves both untouched.
 */
#include "engine/render/Ribbon.h"

#include <algorithm>
#include <cmath>

#include "engine/graphics/LineRenderer.h"

namespace engine {

namespace {

// Lengths below this, in world units, count as zero, which keeps the divisions by a length finite.
constexpr float kMinSegment = 1e-5f;
/// Sharp corners would throw the mitre far out; past this the corner is flattened.
constexpr float kMinMitreCos = 0.35f;

/// The sideways direction of a segment in the ground plane; false when it has no horizontal part.
bool sideOf(const Vec3& a, const Vec3& b, Vec3& side) {
    const Vec3 d = b - a;
    const float len = std::sqrt(d.x * d.x + d.z * d.z);
    if (len < kMinSegment) return false;
    // The segment turned a quarter turn to its left seen from above: travel along +x gives (0, 0,
    // -1). `side` is written only on success, so a caller's fallback value survives a failure.
    side = Vec3(d.z / len, 0.0f, -d.x / len);
    return true;
}

}  // namespace

size_t appendRibbon(const LineRenderer& line, const Mat4& objectToWorld, std::vector<RibbonVertex>& vertices,
                    std::vector<uint32_t>& indices) {
    const Material& m = line.material();
    return appendRibbon(line.points, line.useWorldSpace ? nullptr : &objectToWorld, line.width, line.lift,
                        m.textureScale, m.textureOffset, vertices, indices);
}

size_t appendRibbon(const std::vector<Vec3>& points, const Mat4* objectToWorld, float width, float lift,
                    Vec2 textureScale, Vec2 textureOffset, std::vector<RibbonVertex>& vertices,
                    std::vector<uint32_t>& indices) {
    const size_t n = points.size();
    // Written as a negation so that a NaN width is refused too.
    if (n < 2 || !(width > 0.0f)) return 0;
    auto world = [&](size_t i) { return objectToWorld ? Vec3(*objectToWorld * Vec4(points[i], 1.0f)) : points[i]; };

    float total = 0.0f;
    for (size_t i = 1; i < n; ++i) total += glm::length(world(i) - world(i - 1));
    if (total < kMinSegment) return 0;

    const float half = width * 0.5f;
    const auto base = uint32_t(vertices.size());
    Vec3 lastSide(1.0f, 0.0f, 0.0f);
    bool haveSide = false;
    // The first usable side, so that leading duplicate points do not start the ribbon crooked.
    for (size_t i = 1; i < n && !haveSide; ++i) haveSide = sideOf(world(i - 1), world(i), lastSide);

    float along = 0.0f;
    Vec3 prev = world(0);
    for (size_t i = 0; i < n; ++i) {
        const Vec3 p = world(i);
        if (i > 0) along += glm::length(p - prev);
        Vec3 inSide = lastSide, outSide = lastSide;
        const bool hasIn = i > 0 && sideOf(prev, p, inSide);
        const bool hasOut = i + 1 < n && sideOf(p, world(i + 1), outSide);
        if (!hasIn) inSide = hasOut ? outSide : lastSide;
        if (!hasOut) outSide = inSide;
        // The corner's direction halves the angle between both sides. When the line doubles back
        // the sides cancel out, and the incoming one is used instead.
        Vec3 mitre = inSide + outSide;
        const float ml = glm::length(mitre);
        mitre = ml > kMinSegment ? mitre / ml : inSide;
        // A square corner has a cosine of 0.707 and so stretches to 1.41 half widths; the floor of
        // 0.35 caps the stretch at about 2.86.
        const float stretch = half / std::max(kMinMitreCos, glm::dot(mitre, inSide));
        lastSide = outSide;

        // With a total of 10, 4 already travelled, a scale of 5 and no offset, u is 0.6 * 5 = 3.
        const float u = (total - along) / total * textureScale.x + textureOffset.x;
        const Vec3 lifted = p + Vec3(0.0f, lift, 0.0f);
        vertices.push_back({lifted + mitre * stretch, {u, textureOffset.y}});
        vertices.push_back({lifted - mitre * stretch, {u, textureScale.y + textureOffset.y}});
        prev = p;
    }
    for (uint32_t i = 0; i + 1 < uint32_t(n); ++i) {
        const uint32_t a = base + 2 * i, b = a + 1, c = a + 2, d = a + 3;
        indices.insert(indices.end(), {a, c, b, b, c, d});
    }
    return size_t(n - 1) * 6;
}

}  // namespace engine
