// A model's triangles packed for the GPU keep their shape and shading: normals within the
// 10-bit step in every direction, every index, and texture coordinates where there are any.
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

}  // namespace
