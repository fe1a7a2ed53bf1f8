// A model's triangles packed for the GPU keep their shape and shading: normals within the
// 10-bit step in every direction, every index, and texture coordinates where there are any; a
// whole model packs into one mesh in which each primitive still draws its own triangles.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/render/PackedMesh.h"

namespace {

using namespace engine;

TEST(PackedMesh, NormalsSurviveThePackingInEveryDirection) {
    const Vec3 cases[] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1},
                          glm::normalize(Vec3(1, 1, 1)), glm::normalize(Vec3(-0.3f, 0.8f, -0.52f)),
                          glm::normalize(Vec3(0.001f, -1, 0.002f))};
    for (const Vec3& n : cases) {
        SCOPED_TRACE(testing::Message() << n.x << " " << n.y << " " << n.z);
        const Vec3 back = unpackNormal(packNormal(n));
        EXPECT_LT(glm::length(back - n), 2.0f / 511.0f);
        // After renormalising, as the lit shader does, the shading direction is off by under a fifth of a degree.
        EXPECT_GT(glm::dot(glm::normalize(back), n), std::cos(glm::radians(0.2f)));
    }
}

PackedMesh packed(size_t vertexCount, bool withUv) {
    std::vector<ModelVertex> v(vertexCount);
    for (size_t i = 0; i < vertexCount; ++i) {
        v[i].position = Vec3(float(i), -2.5f, 1e3f);
        v[i].normal = Vec3(0, 1, 0);
        v[i].uv = withUv && i == 1 ? Vec2(0.25f, 0.75f) : Vec2(0.0f);
    }
    std::vector<uint32_t> idx = {0, 1, uint32_t(vertexCount - 1)};
    return packMesh(v, idx);
}

TEST(PackedMesh, LaysOutPositionsNormalsAndOnlyTheTextureCoordinatesInUse) {
    const PackedMesh bare = packed(3, false);
    EXPECT_FALSE(bare.hasUv);
    EXPECT_EQ(bare.stride, 16);
    ASSERT_EQ(bare.vertices.size(), 3u * 16u);
    Vec3 p;
    std::memcpy(&p, &bare.vertices[2 * 16], sizeof p);
    EXPECT_EQ(p, Vec3(2.0f, -2.5f, 1e3f)) << "positions stay exact";
    uint32_t n;
    std::memcpy(&n, &bare.vertices[2 * 16 + 12], sizeof n);
    EXPECT_EQ(unpackNormal(n), Vec3(0, 1, 0));

    const PackedMesh textured = packed(3, true);
    EXPECT_TRUE(textured.hasUv);
    EXPECT_EQ(textured.stride, 24);
    Vec2 uv;
    std::memcpy(&uv, &textured.vertices[1 * 24 + 16], sizeof uv);
    EXPECT_EQ(uv, Vec2(0.25f, 0.75f));
}

TEST(PackedMesh, IndicesAreShortWhileEveryVertexCanBeNamedInSixteenBits) {
    struct Case {
        size_t vertices;
        bool shortIndices;
    } cases[] = {{3, true}, {65536, true}, {65537, false}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.vertices);
        const PackedMesh m = packed(k.vertices, false);
        EXPECT_EQ(m.shortIndices, k.shortIndices);
        EXPECT_EQ(m.indexCount, 3);
        ASSERT_EQ(m.indices.size(), k.shortIndices ? 6u : 12u);
        uint32_t last = 0;
        if (k.shortIndices) {
            uint16_t s;
            std::memcpy(&s, &m.indices[4], sizeof s);
            last = s;
        } else {
            std::memcpy(&last, &m.indices[8], sizeof last);
        }
        EXPECT_EQ(last, k.vertices - 1) << "the last vertex is still reached";
    }
}

/// A primitive of `count` vertices, each at x = `firstX` + its number, whose one triangle names
/// its first, second and last vertex.
ModelPrimitive primitive(size_t count, float firstX) {
    ModelPrimitive p;
    for (size_t i = 0; i < count; ++i) p.vertices.push_back({Vec3(firstX + float(i), 0, 0), Vec3(0, 1, 0), Vec2(0.0f)});
    p.indices = {0, 1, uint32_t(count - 1)};
    return p;
}

float xOfIndex(const PackedMesh& m, int index) {
    uint32_t vertex = 0;
    if (m.shortIndices) {
        uint16_t s;
        std::memcpy(&s, &m.indices[size_t(index) * 2], sizeof s);
        vertex = s;
    } else {
        std::memcpy(&vertex, &m.indices[size_t(index) * 4], sizeof vertex);
    }
    Vec3 p;
    std::memcpy(&p, &m.vertices[size_t(vertex) * size_t(m.stride)], sizeof p);
    return p.x;
}

TEST(PackedMesh, AWholeModelIsOneMeshInWhichEachPrimitiveDrawsItsOwnTriangles) {
    // The second primitive keeps no triangles but makes them on demand, as a merged run does.
    struct Case {
        size_t firstVertices, secondVertices;
        bool shortIndices;
    } cases[] = {{3, 4, true}, {65000, 536, true}, {65000, 537, false}};
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.firstVertices << " + " << k.secondVertices);
        Model model;
        model.primitives.push_back(primitive(k.firstVertices, 0.0f));
        ModelPrimitive made;
        made.make = [n = k.secondVertices](std::vector<ModelVertex>& v, std::vector<uint32_t>& i) {
            const ModelPrimitive p = primitive(n, 1e6f);
            v = p.vertices;
            i = p.indices;
        };
        made.madeVertices = k.secondVertices;
        made.madeIndices = 3;
        model.primitives.push_back(std::move(made));

        std::vector<PackedRange> ranges;
        const PackedMesh m = packModel(model, ranges);
        EXPECT_EQ(m.shortIndices, k.shortIndices) << "decided by the whole model's vertices";
        EXPECT_EQ(m.vertices.size(), (k.firstVertices + k.secondVertices) * size_t(m.stride));
        ASSERT_EQ(ranges.size(), 2u);
        EXPECT_EQ(ranges[0].firstIndex, 0);
        EXPECT_EQ(ranges[0].indexCount, 3);
        EXPECT_EQ(ranges[1].firstIndex, 3);
        EXPECT_EQ(ranges[1].indexCount, 3);
        // Each range's triangle reaches its own primitive's first, second and last vertex.
        EXPECT_EQ(xOfIndex(m, 0), 0.0f);
        EXPECT_EQ(xOfIndex(m, 2), float(k.firstVertices - 1));
        EXPECT_EQ(xOfIndex(m, 3), 1e6f);
        EXPECT_EQ(xOfIndex(m, 4), 1e6f + 1.0f);
        EXPECT_EQ(xOfIndex(m, 5), 1e6f + float(k.secondVertices - 1));
    }
}

}  // namespace
