/*
 * Checks the triangle meshes generated for the basic shapes: their indices, normals, texture
 * coordinates, winding and size. One table of shapes drives the first two tests, so a new shape is
 * covered there once it has a row. The last test covers the choice of detail level, which trades
 * segments against the size of a round shape on screen.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/render/DrawList.h"
#include "engine/render/MeshBuilder.h"

using namespace engine;

namespace {

struct ShapeCase {
    MeshShape shape;
    const char* name;
    bool closed;  ///< every normal points away from the centre
};

// The plane is the one open shape: it passes through its own centre, so its normals cannot point
// away from it and are compared with +Y instead.
const ShapeCase kShapes[] = {
    {MeshShape::Box, "box", true},           {MeshShape::Sphere, "sphere", true},
    {MeshShape::Capsule, "capsule", true},   {MeshShape::Cylinder, "cylinder", true},
    {MeshShape::Cone, "cone", true},         {MeshShape::Plane, "plane", false},
};

}  // namespace

TEST(MeshBuilder, EveryShapeIsAWellFormedOutwardFacingMeshAtEveryDetail) {
    for (const ShapeCase& c : kShapes)
        for (int segments : kRoundDetails) {
            SCOPED_TRACE(std::string(c.name) + ", " + std::to_string(segments) + " segments");
            const MeshData m = buildMesh(c.shape, segments);
            ASSERT_FALSE(m.vertices.empty());
            // This check and the index check are fatal because the triangle loop below reads three
            // indices at a time and uses them to look up vertices.
            ASSERT_EQ(m.indices.size() % 3, 0u);
            for (uint32_t i : m.indices) ASSERT_LT(i, m.vertices.size());
            for (const MeshVertex& v : m.vertices) {
                EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-4f);
                EXPECT_GE(v.uv.x, 0.0f);
                EXPECT_LE(v.uv.x, 1.0f);
                EXPECT_GE(v.uv.y, 0.0f);
                EXPECT_LE(v.uv.y, 1.0f);
                if (c.closed) {
                    // With the shape centred on the origin, a position also serves as the outward
                    // direction, so a normal facing inwards gives a negative product.
                    EXPECT_GT(glm::dot(v.position, v.normal), 0.0f);
                } else {
                    EXPECT_EQ(v.normal, Vec3(0, 1, 0));
                }
            }
            // Counter-clockwise seen from outside: the winding agrees with the vertex normals, which
            // the renderer's face culling relies on.
            int degenerate = 0;
            for (size_t t = 0; t < m.indices.size(); t += 3) {
                const MeshVertex& a = m.vertices[m.indices[t]];
                const MeshVertex& b = m.vertices[m.indices[t + 1]];
                const MeshVertex& d = m.vertices[m.indices[t + 2]];
                // The cross product points to the side from which a, b, d run counter-clockwise:
                // (0,0,0), (1,0,0), (0,1,0) gives +Z.
                const Vec3 face = glm::cross(b.position - a.position, d.position - a.position);
                // A collapsed triangle has no direction to compare, so it is counted here and
                // reported once below.
                if (glm::length(face) < 1e-7f) {
                    ++degenerate;
                    continue;
                }
                // The three normals are summed because on a smooth surface each one leans away
                // from the flat face.
                EXPECT_GT(glm::dot(face, a.normal + b.normal + d.normal), 0.0f) << "triangle " << t / 3;
            }
            EXPECT_EQ(degenerate, 0);
        }
}

TEST(MeshBuilder, SizesMatchTheCollidersAndTheDrawListBounds) {
    for (const ShapeCase& c : kShapes) {
        SCOPED_TRACE(c.name);
        const MeshData m = buildMesh(c.shape);
        Vec3 lo, hi;
        shapeBounds(c.shape, lo, hi);
        for (int k = 0; k < 3; ++k) {
            // shapeBounds gives the box without building a mesh, so the two must agree, or bounds
            // worked out from it would not fit what is drawn.
            EXPECT_NEAR(m.boundsMin[k], lo[k], 1e-3f);
            EXPECT_NEAR(m.boundsMax[k], hi[k], 1e-3f);
        }
    }
    // A capsule 2 high with radius 0.5, like CapsuleCollider's defaults.
    const MeshData capsule = buildMesh(MeshShape::Capsule);
    EXPECT_NEAR(capsule.boundsMax.y - capsule.boundsMin.y, 2.0f, 1e-4f);
    EXPECT_NEAR(capsule.boundsMax.x, 0.5f, 1e-3f);
}

TEST(MeshBuilder, TooFewSegmentsStillGiveAClosedShape) {
    // A count of 1 is raised to 3, the fewest that enclose a volume. That gives 3 sides of two
    // triangles and 3 triangles per cap, 12 in all.
    const MeshData m = buildMesh(MeshShape::Cylinder, 1);
    // Three steps around: a triangular prism with its two caps.
    EXPECT_EQ(m.indices.size() / 3, size_t(3 * 2 + 3 + 3));
}

TEST(MeshBuilder, RoundShapesShowSmallWithFewerSegmentsWithinAQuarterPixel) {
    // The stray of a chord of n steps around a circle of r pixels.
    auto stray = [](float r, int n) { return r * (1.0f - std::cos(3.14159265f / float(n))); };
    for (float radius : {0.5f, 3.0f, 7.0f, 12.0f, 25.0f, 50.0f, 200.0f}) {
        SCOPED_TRACE(radius);
        const int level = roundDetailFor(radius);
        ASSERT_GE(level, 0);
        ASSERT_LT(level, kRoundDetailCount);
        // The finest level is exempt because nothing finer exists: at 50 pixels its 32 steps stray
        // about 0.24, but at 200 pixels about 0.96.
        if (level + 1 < kRoundDetailCount) {
            EXPECT_LE(stray(radius, kRoundDetails[level]), 0.25f);
        }
        // Together with the upper limit this pins the choice to the coarsest level that fits.
        // Level 0 has no coarser neighbour to compare.
        if (level > 0) {
            EXPECT_GT(stray(radius, kRoundDetails[level - 1]), 0.25f);  // the next coarser would stray too far
        }
    }
    EXPECT_EQ(roundDetailFor(0.5f), 0);
    EXPECT_EQ(roundDetailFor(1000.0f), kRoundDetailCount - 1);  // never more than the full detail
    EXPECT_EQ(kRoundDetails[kRoundDetailCount - 1], 32);          // which is what buildMesh makes by default
    EXPECT_FALSE(isRound(MeshShape::Box));
    EXPECT_FALSE(isRound(MeshShape::Plane));
    EXPECT_TRUE(isRound(MeshShape::Capsule));
}
