// The drawn path warns: stretches that cross a standing obstacle or leave the yard are drawn in
// the line's accent colour while the path is drawn and after its release; the rest of the line,
// and the points the runners follow, are as they were.
#include <algorithm>

#include "engine/graphics/LineRenderer.h"
#include "engine/motion/WaypointPath.h"
#include "gameplay/GameFixture.h"

namespace gameplay_test {
namespace {

const Vec3 kPad{0, 0.1f, -6};

/// A wall across the way up, x -2..2, z -2.25..-1.75, and fences round a yard x -5..5, z -8..8.
struct WallFootprint {
    float x0 = -2, x1 = 2, z0 = -2.25f, z1 = -1.75f;
};

Json fence(const std::string& side, Vec3 at, Vec3 size) { return box("Fence " + side, "Obstacle", {at, size}, false); }

class PathWarningTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        LevelPlan s;
        s.zones = {{{0, 0, 5}, {2, 0.3f, 2}}};
        const WallFootprint w;
        s.extra = Json::array({box("Wall", "Obstacle", {{0, 0, -2}, {w.x1 - w.x0, 1.0f, w.z1 - w.z0}}, false),
                               fence("Left", {-5.15f, 0, 0}, {0.3f, 1, 16.6f}), fence("Right", {5.15f, 0, 0}, {0.3f, 1, 16.6f}),
                               fence("Top", {0, 0, 8.15f}, {10.6f, 1, 0.3f}), fence("Bottom", {0, 0, -8.15f}, {10.6f, 1, 0.3f}),
                               // A guard on its beat: passed by timing, never a warning.
                               box("Guard", "Obstacle", {{0, 0, 1}, {0.6f, 1.2f, 0.6f}}, false, "kinematic")});
        useLevel(s);
        startGame("EASY", 1, true);
    }
    engine::LineRenderer* paintLine() {
        engine::Object* p = rt.find("Paint");
        return p ? p->getComponentInChildren<engine::LineRenderer>(true) : nullptr;
    }
    engine::LineRenderer* drawnLine() {
        engine::Object* p = rt.find("DrawnPath");
        return p ? p->getComponentInChildren<engine::LineRenderer>(true) : nullptr;
    }
    /// Whether the stretch a-b, seen from above, passes over the wall (or ends on its face).
    static bool overWall(Vec3 a, Vec3 b) {
        const WallFootprint w;
        for (int i = 0; i <= 200; ++i) {
            const Vec3 p = a + (b - a) * (float(i) / 200.0f);
            const float e = 0.01f;
            if (p.x >= w.x0 - e && p.x <= w.x1 + e && p.z >= w.z0 - e && p.z <= w.z1 + e) return true;
        }
        return false;
    }
    static bool outsideYard(Vec3 p) { return p.x < -5.15f || p.x > 5.15f || p.z < -8.15f || p.z > 8.15f; }
    /// Checks each stretch of the last gesture against `expected(a, b)` on the builder, the line
    /// being drawn (while it is drawn) and returns how many warned.
    size_t checkStretches(const std::function<bool(Vec3, Vec3)>& expected, const std::vector<uint8_t>& shown) {
        const std::vector<Vec3>& pts = builder()->points;
        const std::vector<uint8_t>& marks = builder()->warning().stretches();
        EXPECT_EQ(marks.size() + 1, pts.size());
        EXPECT_EQ(shown, marks);
        size_t warned = 0;
        for (size_t i = 0; i + 1 < pts.size() && i < marks.size(); ++i) {
            const bool want = expected(pts[i], pts[i + 1]);
            EXPECT_EQ(marks[i] != 0, want) << "stretch " << i << " from (" << pts[i].x << ", " << pts[i].z << ") to ("
                                           << pts[i + 1].x << ", " << pts[i + 1].z << ")";
            warned += marks[i] != 0;
        }
        return warned;
    }
};

TEST_F(PathWarningTest, AStretchThroughAWallIsMarkedWhileDrawnAndAfterTheReleaseTheRestIsPlain) {
    press(kPad);
    // Slowly up over the wall (points land on its top), then on past the guard to the bay.
    for (int i = 1; i <= 55; ++i) moveTo({0, 0, -6 + 0.2f * float(i)});
    ASSERT_NE(paintLine(), nullptr);
    const size_t warned = checkStretches(overWall, paintLine()->accentedSegments);
    EXPECT_GE(warned, 1u);
    EXPECT_LT(warned, builder()->points.size() / 2);  // the stretches before and after the wall stay plain

    const std::vector<Vec3> sampled = builder()->points;
    release();
    ASSERT_TRUE(builder()->Ready);
    // Only the looks change: the path holds every sampled point, the wall's top ones included.
    engine::Object* path = rt.find("StartPath");
    ASSERT_NE(path, nullptr);
    ASSERT_EQ(path->childCount(), sampled.size());
    for (size_t i = 0; i < sampled.size(); ++i) EXPECT_EQ(path->child(i)->position(), sampled[i]);
    ASSERT_NE(drawnLine(), nullptr);
    EXPECT_EQ(drawnLine()->accentedSegments, builder()->warning().stretches());
}

TEST_F(PathWarningTest, AFastStrokeThatJumpsTheWallIsMarkedThoughNoPointLiesOnIt) {
    press(kPad);
    moveTo({0, 0, -4});
    moveTo({0, 0, -0.5f});  // one stretch straight over the wall
    moveTo({0, 0, 0.3f});
    ASSERT_EQ(builder()->points.size(), 4u);
    EXPECT_EQ(builder()->warning().stretches(), (std::vector<uint8_t>{0, 1, 0}));
    EXPECT_EQ(paintLine()->accentedSegments, (std::vector<uint8_t>{0, 1, 0}));
}

TEST_F(PathWarningTest, AStretchOutPastTheFenceIsMarkedAndTheWayBackInIsNot) {
    press(kPad);
    // Right along the bottom of the yard, out through the right fence, and on outside it.
    for (int i = 1; i <= 40; ++i) moveTo({0.2f * float(i), 0, -6});
    const size_t warned = checkStretches(
        [](Vec3 a, Vec3 b) {
            return outsideYard(a) || outsideYard(b) || (std::min(a.x, b.x) <= 5.31f && std::max(a.x, b.x) >= 4.99f);
        },
        paintLine()->accentedSegments);
    EXPECT_GE(warned, 3u);
    EXPECT_EQ(builder()->warning().stretches().front(), 0);
}

TEST_F(PathWarningTest, AMovingObstacleOnTheWayMarksNothing) {
    press(kPad);
    moveTo({0.8f, 0, -4});
    moveTo({0.8f, 0, -1});
    moveTo({0.0f, 0, 0.0f});
    moveTo({0.0f, 0, 2.0f});  // straight through the guard's spot
    moveTo({0.0f, 0, 4.0f});
    const std::vector<uint8_t>& marks = builder()->warning().stretches();
    ASSERT_EQ(marks.size(), 5u);
    // The stretch (0.8, -4)-(0.8, -1) runs over the wall; the guard's stretches stay plain.
    EXPECT_EQ(marks, (std::vector<uint8_t>{0, 1, 0, 0, 0}));
}

}  // namespace
}  // namespace gameplay_test
