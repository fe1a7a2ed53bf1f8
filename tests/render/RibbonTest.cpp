#include <gtest/gtest.h>

#include <cmath>
#include <tuple>

#include "engine/graphics/LineRenderer.h"
#include "engine/render/ProceduralTextures.h"
#include "engine/render/Ribbon.h"

using namespace engine;

namespace {

struct Built {
    std::vector<RibbonVertex> vertices;
    std::vector<uint32_t> indices;
    size_t count = 0;
};

Built build(const std::vector<Vec3>& points, float width = 1.0f, Vec2 scale = Vec2(1.0f), Vec2 offset = Vec2(0.0f),
            float lift = 0.0f) {
    Built b;
    b.count = appendRibbon(points, nullptr, width, lift, scale, offset, b.vertices, b.indices);
    return b;
}

}  // namespace

TEST(Ribbon, TextureRunsAlongTheWholeLine) {
    // u = distance still to go / length * scale.x + offset.x, as a flowing line's material sets it.
    struct Case {
        Vec2 scale, offset;
        float uStart, uMiddle, uEnd;
    };
    const Case cases[] = {
        {{1, 1}, {0, 0}, 1.0f, 0.75f, 0.0f},
        {{5, 1}, {0, 0}, 5.0f, 3.75f, 0.0f},   // newPosition (3, 4): five repeats
        {{5, 1}, {8, 0}, 13.0f, 11.75f, 8.0f},  // two seconds in: offset (8, 0)
    };
    // Segments of 1 and 3: the second point is a quarter of the way.
    const std::vector<Vec3> points{{0, 0, 0}, {0, 0, 1}, {0, 0, 4}};
    for (const Case& c : cases) {
        const Built b = build(points, 1.0f, c.scale, c.offset);
        ASSERT_EQ(b.vertices.size(), 6u);
        EXPECT_FLOAT_EQ(b.vertices[0].uv.x, c.uStart);
        EXPECT_FLOAT_EQ(b.vertices[1].uv.x, c.uStart);
        EXPECT_FLOAT_EQ(b.vertices[2].uv.x, c.uMiddle);
        EXPECT_FLOAT_EQ(b.vertices[4].uv.x, c.uEnd);
        EXPECT_FLOAT_EQ(b.vertices[0].uv.y, c.offset.y);
        EXPECT_FLOAT_EQ(b.vertices[1].uv.y, c.scale.y + c.offset.y);
    }
}

TEST(Ribbon, IsAFlatStripOfTheLinesWidthLiftedOffTheGround) {
    const Built b = build({{0, 0, 0}, {4, 0, 0}}, 0.6f, Vec2(1), Vec2(0), 0.05f);
    ASSERT_EQ(b.count, 6u);
    ASSERT_EQ(b.indices.size(), 6u);
    for (const RibbonVertex& v : b.vertices) EXPECT_FLOAT_EQ(v.position.y, 0.05f);
    EXPECT_NEAR(glm::distance(b.vertices[0].position, b.vertices[1].position), 0.6f, 1e-5f);
    EXPECT_NEAR(std::abs(b.vertices[0].position.z), 0.3f, 1e-5f);
}

TEST(Ribbon, CornersKeepTheWidthAndSharpOnesStayBounded) {
    const Built right = build({{0, 0, 0}, {2, 0, 0}, {2, 0, 2}}, 1.0f);
    // At a right angle the mitre is sqrt(2) half-widths out, so both legs keep their width.
    EXPECT_NEAR(glm::distance(right.vertices[2].position, right.vertices[3].position), 2.0f * std::sqrt(2.0f) * 0.5f, 1e-4f);

    const Built hairpin = build({{0, 0, 0}, {2, 0, 0}, {0, 0, 0.01f}}, 1.0f);
    for (const RibbonVertex& v : hairpin.vertices) {
        EXPECT_TRUE(std::isfinite(v.position.x) && std::isfinite(v.position.z));
        EXPECT_LT(glm::distance(v.position, Vec3(2, 0, 0)), 4.0f);
    }
}

TEST(Ribbon, RepeatedAndStackedPointsDoNotBreakIt) {
    const Built b = build({{1, 0, 1}, {1, 0, 1}, {1, 0, 3}, {1, 0, 3}, {1, 2, 3}});
    EXPECT_EQ(b.vertices.size(), 10u);
    for (const RibbonVertex& v : b.vertices) {
        EXPECT_TRUE(std::isfinite(v.position.x) && std::isfinite(v.position.z) && std::isfinite(v.uv.x));
        EXPECT_NEAR(std::abs(v.position.x - 1.0f), 0.5f, 1e-5f);  // all sideways along x
    }
}

TEST(Ribbon, NothingToDrawGivesNothing) {
    EXPECT_EQ(build({}).count, 0u);
    EXPECT_EQ(build({{1, 0, 1}}).count, 0u);
    EXPECT_EQ(build({{1, 0, 1}, {1, 0, 1}}).count, 0u);
    EXPECT_EQ(build({{0, 0, 0}, {1, 0, 0}}, 0.0f).count, 0u);
    EXPECT_TRUE(build({{1, 0, 1}, {1, 0, 1}}).vertices.empty());
}

TEST(Ribbon, ObjectSpacePointsFollowTheObject) {
    LineRenderer line;
    line.points = {{0, 0, 0}, {0, 0, 2}};
    line.useWorldSpace = false;
    line.lift = 0.0f;
    line.width = 1.0f;
    const Mat4 toWorld = glm::translate(Mat4(1.0f), Vec3(10, 0, 0));
    std::vector<RibbonVertex> vertices;
    std::vector<uint32_t> indices;
    ASSERT_EQ(appendRibbon(line, toWorld, vertices, indices), 6u);
    EXPECT_NEAR((vertices[0].position.x + vertices[1].position.x) * 0.5f, 10.0f, 1e-5f);

    // Appending to what is there already offsets the new indices.
    line.useWorldSpace = true;
    ASSERT_EQ(appendRibbon(line, toWorld, vertices, indices), 6u);
    EXPECT_EQ(indices.size(), 12u);
    EXPECT_GE(*std::min_element(indices.begin() + 6, indices.end()), 4u);
}

TEST(Ribbon, ArrowChevronsPointAndFlowTheWayTheLineRuns) {
    // The "arrow" texture drawn on a ribbon from (0, 0, 0) to (0, 0, 4): the chevron's point (the
    // middle of the ribbon) must lie further along the line than its arms (near the sides), and a
    // growing offset, as a flowing line's, must carry the chevron forwards.
    TextureImage arrow;
    ASSERT_TRUE(makeBuiltinTexture("arrow", arrow));
    // The u (0..1) of the darkest texel of row v: where the chevron crosses that row.
    auto markAt = [&](float v) {
        const int row = int(v * float(arrow.height));
        int best = 0, darkest = 256;
        for (int x = 0; x < arrow.width; ++x) {
            const int c = arrow.rgba[(size_t(row) * size_t(arrow.width) + size_t(x)) * 4];
            if (c < darkest) darkest = c, best = x;
        }
        return (float(best) + 0.5f) / float(arrow.width);
    };
    const float tipU = markAt(0.5f), armU = markAt(0.25f);
    ASSERT_NE(tipU, armU);

    const std::vector<Vec3> line{{0, 0, 0}, {0, 0, 4}};
    // Distance along the line at which the ribbon's u equals `u`, u being linear along it.
    auto distanceOf = [&](const Built& b, float u) {
        const float u0 = b.vertices.front().uv.x, u1 = b.vertices.back().uv.x;
        return (u - u0) / (u1 - u0) * 4.0f;
    };
    const Built still = build(line, 0.5f, Vec2(1.0f), Vec2(0.0f));
    EXPECT_GT(distanceOf(still, tipU), distanceOf(still, armU)) << "the chevron points back along the line";

    const Built later = build(line, 0.5f, Vec2(1.0f), Vec2(0.1f, 0.0f));
    EXPECT_GT(distanceOf(later, tipU), distanceOf(still, tipU)) << "the chevrons flow back along the line";
}

namespace {

struct RunCase {
    std::vector<uint8_t> accented;
    size_t segments;
    std::vector<std::tuple<size_t, size_t, bool>> runs;  // first segment, count, accented
};

class ColourRuns : public ::testing::TestWithParam<RunCase> {};

// A line is drawn run by run: an accented stretch in the accent colour, every other segment in
// the material's, each segment exactly once and in order.
TEST_P(ColourRuns, EverySegmentIsDrawnOnceInItsOwnColour) {
    std::vector<std::tuple<size_t, size_t, bool>> runs;
    engine::forEachColourRun(GetParam().accented, GetParam().segments,
                             [&](size_t first, size_t count, bool accented) { runs.emplace_back(first, count, accented); });
    EXPECT_EQ(runs, GetParam().runs);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, ColourRuns,
    ::testing::Values(RunCase{{}, 5, {{0, 5, false}}},                                        // no marks: one plain draw
                      RunCase{{0, 0, 1, 1, 0}, 5, {{0, 2, false}, {2, 2, true}, {4, 1, false}}},  // a wall mid-way
                      RunCase{{1}, 3, {{0, 1, true}, {1, 2, false}}},                          // marks shorter than the line
                      RunCase{{1, 1, 1, 1}, 2, {{0, 2, true}}},                                // marks longer than the line
                      RunCase{{0, 1}, 0, {}}));                                                // nothing drawn

}  // namespace
