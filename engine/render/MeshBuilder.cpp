#include "engine/render/MeshBuilder.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

constexpr float kPi = 3.14159265358979f;

/// One point of a profile turned around the Y axis: its radius and height, the normal's radial
/// and vertical parts, and the texture's v.
struct ProfilePoint {
    float radius, y, normalRadial, normalY, v;
};

void addQuadFace(MeshData& m, Vec3 normal, Vec3 tangent, Vec3 bitangent, Vec3 halfSize) {
    const auto base = uint32_t(m.vertices.size());
    const Vec3 c = normal * halfSize;
    const Vec3 t = tangent * halfSize;
    const Vec3 b = bitangent * halfSize;
    m.vertices.push_back({c - t - b, normal, {0, 0}});
    m.vertices.push_back({c + t - b, normal, {1, 0}});
    m.vertices.push_back({c + t + b, normal, {1, 1}});
    m.vertices.push_back({c - t + b, normal, {0, 1}});
    m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

/// Turns a bottom-to-top profile around Y; triangles that collapse at a pole are left out.
void addLathe(MeshData& m, const std::vector<ProfilePoint>& profile, int segments) {
    const auto base = uint32_t(m.vertices.size());
    const int ring = segments + 1;  // the seam is doubled so that u runs 0..1
    for (const ProfilePoint& p : profile)
        for (int j = 0; j <= segments; ++j) {
            const float u = float(j) / float(segments);
            const float a = u * 2.0f * kPi;
            const float s = std::sin(a), c = std::cos(a);
            Vec3 n(p.normalRadial * s, p.normalY, p.normalRadial * c);
            n = glm::normalize(n);
            m.vertices.push_back({{p.radius * s, p.y, p.radius * c}, n, {u, p.v}});
        }
    for (size_t i = 0; i + 1 < profile.size(); ++i)
        for (int j = 0; j < segments; ++j) {
            const uint32_t a = base + uint32_t(i * ring + j), b = a + 1;
            const uint32_t c = a + uint32_t(ring), d = c + 1;
            if (profile[i].radius > 0.0f) m.indices.insert(m.indices.end(), {a, b, c});
            if (profile[i + 1].radius > 0.0f) m.indices.insert(m.indices.end(), {b, d, c});
        }
}

/// A flat disc at height y facing up or down.
void addDisc(MeshData& m, float radius, float y, bool up, int segments) {
    const auto center = uint32_t(m.vertices.size());
    const Vec3 n(0, up ? 1.0f : -1.0f, 0);
    m.vertices.push_back({{0, y, 0}, n, {0.5f, 0.5f}});
    for (int j = 0; j <= segments; ++j) {
        const float a = float(j) / float(segments) * 2.0f * kPi;
        const float s = std::sin(a), c = std::cos(a);
        m.vertices.push_back({{radius * s, y, radius * c}, n, {0.5f + 0.5f * s, 0.5f + 0.5f * c}});
    }
    for (int j = 0; j < segments; ++j) {
        const uint32_t p = center + 1 + uint32_t(j), q = p + 1;
        if (up) m.indices.insert(m.indices.end(), {center, p, q});
        else m.indices.insert(m.indices.end(), {center, q, p});
    }
}

/// A half sphere's profile from its equator (or pole) upwards, centred at height `cy`.
void appendArc(std::vector<ProfilePoint>& out, float radius, float cy, float fromAngle, float toAngle, int steps,
               float v0, float v1) {
    for (int i = 0; i <= steps; ++i) {
        const float t = float(i) / float(steps);
        const float a = fromAngle + (toAngle - fromAngle) * t;  // latitude, -pi/2 .. pi/2
        const float r = std::cos(a), y = std::sin(a);
        out.push_back({std::max(0.0f, radius * r), cy + radius * y, r, y, v0 + (v1 - v0) * t});
    }
}

}  // namespace

bool isRound(MeshShape shape) { return shape != MeshShape::Box && shape != MeshShape::Plane; }

int roundDetailFor(float radiusPixels) {
    // A chord of n steps around a circle of radius r strays from it by r (1 - cos(pi / n)).
    constexpr float kMaxStrayPixels = 0.25f;
    for (int level = 0; level + 1 < kRoundDetailCount; ++level)
        if (radiusPixels * (1.0f - std::cos(kPi / float(kRoundDetails[level]))) <= kMaxStrayPixels) return level;
    return kRoundDetailCount - 1;
}

MeshData buildMesh(MeshShape shape, int segments) {
    segments = std::max(3, segments);
    const int rings = std::max(2, segments / 2);
    MeshData m;
    switch (shape) {
    case MeshShape::Box: {
        const Vec3 h(0.5f);
        addQuadFace(m, {1, 0, 0}, {0, 0, -1}, {0, 1, 0}, h);
        addQuadFace(m, {-1, 0, 0}, {0, 0, 1}, {0, 1, 0}, h);
        addQuadFace(m, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}, h);
        addQuadFace(m, {0, 0, -1}, {-1, 0, 0}, {0, 1, 0}, h);
        addQuadFace(m, {0, 1, 0}, {1, 0, 0}, {0, 0, -1}, h);
        addQuadFace(m, {0, -1, 0}, {1, 0, 0}, {0, 0, 1}, h);
        break;
    }
    case MeshShape::Plane:
        addQuadFace(m, {0, 1, 0}, {1, 0, 0}, {0, 0, -1}, Vec3(5.0f, 0.0f, 5.0f));
        break;
    case MeshShape::Sphere: {
        std::vector<ProfilePoint> p;
        appendArc(p, 0.5f, 0.0f, -kPi / 2, kPi / 2, rings, 0.0f, 1.0f);
        addLathe(m, p, segments);
        break;
    }
    case MeshShape::Capsule: {
        // Caps of radius 0.5 around a straight part 1 high; v runs by arc length.
        const float capLength = 0.5f * kPi / 2, total = 2 * capLength + 1.0f;
        std::vector<ProfilePoint> p;
        appendArc(p, 0.5f, -0.5f, -kPi / 2, 0.0f, rings / 2 + 1, 0.0f, capLength / total);
        appendArc(p, 0.5f, 0.5f, 0.0f, kPi / 2, rings / 2 + 1, (capLength + 1.0f) / total, 1.0f);
        addLathe(m, p, segments);
        break;
    }
    case MeshShape::Cylinder: {
        addLathe(m, {{0.5f, -1.0f, 1, 0, 0.0f}, {0.5f, 1.0f, 1, 0, 1.0f}}, segments);
        addDisc(m, 0.5f, 1.0f, true, segments);
        addDisc(m, 0.5f, -1.0f, false, segments);
        break;
    }
    case MeshShape::Cone: {
        // The side's normal leans up by the slope (radius 0.5 over height 1). The apex ring keeps a
        // tiny radius so that each side triangle there has its own normal direction.
        const float nr = 1.0f, ny = 0.5f;
        addLathe(m, {{0.5f, -0.5f, nr, ny, 0.0f}, {1e-4f, 0.5f, nr, ny, 1.0f}}, segments);
        addDisc(m, 0.5f, -0.5f, false, segments);
        break;
    }
    }
    if (!m.vertices.empty()) {
        m.boundsMin = m.boundsMax = m.vertices[0].position;
        for (const MeshVertex& v : m.vertices) {
            m.boundsMin = glm::min(m.boundsMin, v.position);
            m.boundsMax = glm::max(m.boundsMax, v.position);
        }
    }
    return m;
}

}  // namespace engine
