// Drawing the path: a press on the start object, a drag, the release.
#include "engine/graphics/LineRenderer.h"
#include "engine/motion/WaypointPath.h"
#include "gameplay/GameFixture.h"

namespace gameplay_test {
namespace {

// Presses aim at y 0.1, the top of the pad, while most drags aim at y 0, so the first sampled
// point lies a little higher than those that follow.
const Vec3 kPad{0, 0.1f, -6};

class PathDrawing : public GameFixture {
protected:
    // The plan must be complete before useLevel takes it, and useLevel must come before startGame.
    // Second Pad gives the tests another start object to press, and Hint Line carries the
    // HideWhenPathReady component that the guide test watches.
    void SetUp() override {
        GameFixture::SetUp();
        LevelPlan s;
        s.extra = Json::array({box("Second Pad", "Stay", {{3, 0, -6}, {1.6f, 0.1f, 1.6f}}, true),
                               Json{{"name", "Hint Line"}, {"components", {{{"type", "HideWhenPathReady"}}}}}});
        useLevel(s);
        startGame("EASY", 1, true);
    }
    // Gathers matches in root order, since rt.find hands back one object and a redrawn path leaves
    // two of the same name. Only roots are searched, so a path placed under a parent would not be
    // counted.
    std::vector<engine::Object*> pathObjects(const std::string& name) {
        std::vector<engine::Object*> r;
        for (engine::Object* o : rt.roots())
            if (o->name() == name) r.push_back(o);
        return r;
    }
};

TEST_F(PathDrawing, ADragBecomesANamedPathWhoseWaypointsAreTheSampledPoints) {
    press(kPad);
    // The finger creeps from z -6 to -3 in steps of 0.1. A point is taken once the last one is
    // more than 0.5 away, so spacing comes out between 0.5 and about 0.6, which the limits below
    // allow for. Even at 0.6 the 3 units yield the five points asked for.
    for (int i = 1; i <= 30; ++i) moveTo({0, 0, -6 + 0.1f * float(i)});
    EXPECT_FALSE(builder()->Ready);
    EXPECT_EQ(rt.find("StartPath"), nullptr);
    release();
    EXPECT_TRUE(builder()->Ready);

    const std::vector<Vec3>& pts = builder()->points;
    ASSERT_GE(pts.size(), 5u);
    // The first point is where the press landed, on top of the start pad.
    EXPECT_NEAR(pts[0].y, 0.1f, 1e-3f);
    EXPECT_NEAR(pts[0].z, -6.0f, 1e-3f);
    for (size_t i = 1; i < pts.size(); ++i) {
        const float d = glm::distance(pts[i], pts[i - 1]);
        EXPECT_GT(d, 0.5f) << "point " << i;
        EXPECT_LT(d, 0.65f) << "point " << i;  // a slow drag leaves no big gaps
    }

    engine::Object* path = rt.find("StartPath");
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(path->parent(), nullptr);
    auto* component = path->getComponent<engine::WaypointPath>();
    ASSERT_NE(component, nullptr);
    // The lookup by name must lead to the very component on the new object, because a path is
    // found by name elsewhere too.
    EXPECT_EQ(engine::WaypointPath::find("StartPath"), component);
    ASSERT_EQ(path->childCount(), pts.size());
    for (size_t i = 0; i < pts.size(); ++i) {
        // Child order is the order of travel, so waypoint i must carry point i in both its name
        // and its position.
        EXPECT_EQ(path->child(i)->name(), "Waypoint " + std::to_string(i));
        EXPECT_NEAR(glm::distance(path->child(i)->position(), pts[i]), 0.0f, 1e-4f);
    }
}

// One drag of a given length along z and the number of points it should leave, the point of the
// press included.
struct SpacingCase {
    float move;
    size_t points;
};

class PointSpacing : public PathDrawing, public ::testing::WithParamInterface<SpacingCase> {};

TEST_P(PointSpacing, APointIsTakenOnlyWhenStrictlyMoreThanHalfAUnitFromTheLast) {
    press(kPad);
    // The move keeps the height of the press, so the distance is the parameter alone: 0.499 stays
    // at one point and 0.501 gives two. A single move adds at most one point, so 0.7 gives two as
    // well.
    moveTo(kPad + Vec3(0, 0, GetParam().move));
    EXPECT_EQ(builder()->points.size(), GetParam().points);
}

INSTANTIATE_TEST_SUITE_P(Moves, PointSpacing,
                         ::testing::Values(SpacingCase{0.2f, 1}, SpacingCase{0.499f, 1}, SpacingCase{0.501f, 2},
                                           SpacingCase{0.7f, 2}));

// A release without any move still builds a path: the press itself has left one point, which
// becomes the sole waypoint.
TEST_F(PathDrawing, ATapOnTheStartBuildsAOneWaypointPathAndSetsReady) {
    press(kPad);
    release();
    EXPECT_TRUE(builder()->Ready);
    engine::Object* path = rt.find("StartPath");
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(path->childCount(), 1u);
    EXPECT_EQ(path->child(0)->name(), "Waypoint 0");
}

TEST_F(PathDrawing, TheGuideLineStepsAsideOnceTheDrawnPathShowsTheWay) {
    engine::Object* guide = rt.find("Hint Line");
    ASSERT_NE(guide, nullptr);
    press(kPad);
    moveTo({0, 0, -4});
    EXPECT_TRUE(guide->activeSelf()) << "the guide shows while the path is drawn";
    release();
    // The guide is checked after a frame has run, not straight after the release, so that its
    // component has had a chance to react to Ready.
    rt.runFrames(1);
    EXPECT_FALSE(guide->activeSelf()) << "the path would show twice";
    EXPECT_TRUE(rt.findIncludingInactive("DrawnPath")->activeSelf());
}

// The drag starts on open ground and then crosses the pad. Only the object under the press counts,
// so passing over the pad later must not start a drawing, and Paint must not have been shown at
// all.
TEST_F(PathDrawing, APressThatBeginsElsewhereDrawsNothing) {
    press({0, 0, -3});
    moveTo({0, 0, -4});
    moveTo(kPad);
    moveTo({0, 0, -7});
    release();
    EXPECT_FALSE(builder()->Ready);
    EXPECT_FALSE(builder()->candraw);
    EXPECT_TRUE(builder()->points.empty());
    EXPECT_EQ(rt.find("StartPath"), nullptr);
    EXPECT_LT(firstShown("Paint"), 0);
}

TEST_F(PathDrawing, EveryPressClearsThePointsWhereverItLands) {
    drawLine(kPad, {0, 0, -4});
    ASSERT_GT(builder()->points.size(), 1u);
    // This spot misses both pads. The press empties the points yet leaves Ready alone, so the path
    // already built still counts.
    press({3.5f, 0, 0});
    EXPECT_TRUE(builder()->points.empty());
    release();
    EXPECT_TRUE(builder()->Ready);
}

TEST_F(PathDrawing, DrawingAgainBuildsASecondPathOfTheSameNameAndKeepsTheFirst) {
    drawLine(kPad, {0, 0, -4});
    drawLine(kPad, {1, 0, -4});
    const auto paths = pathObjects("StartPath");
    ASSERT_EQ(paths.size(), 2u);
    // With two paths of one name the lookup must give the newer one, which is second among the
    // roots.
    EXPECT_EQ(engine::WaypointPath::find("StartPath"), paths[1]->getComponent<engine::WaypointPath>());
    EXPECT_TRUE(builder()->Ready);
}

TEST_F(PathDrawing, ThePathIsNamedAfterTheStartObjectPressed) {
    drawLine({3, 0.1f, -6}, {3, 0, -4});
    EXPECT_EQ(builder()->startName, "Second Pad");
    // The path's name is the start object's name with "Path" added, here with the space inside the
    // name kept.
    EXPECT_NE(rt.find("Second PadPath"), nullptr);
}

TEST_F(PathDrawing, PaintShowsWhileDrawingWithTheLineDrawnSoFarUnderTheFinger) {
    engine::Object* paint = rt.findIncludingInactive("Paint");
    ASSERT_NE(paint, nullptr);
    EXPECT_FALSE(paint->activeSelf());
    press(kPad);
    for (int i = 1; i <= 12; ++i) moveTo({0, 0, -6 + 0.1f * float(i)});
    EXPECT_TRUE(paint->activeSelf());
    auto* line = paint->getComponent<engine::LineRenderer>();
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->points, builder()->points);
    // Paint sits under the finger, at -6 + 12 * 0.1 = -4.8, whether or not a point was sampled
    // there.
    EXPECT_NEAR(paint->position().z, -4.8f, 0.01f);  // the finger sits on whole pixels
    release();
    EXPECT_FALSE(paint->activeSelf());
    engine::Object* drawn = rt.find("DrawnPath");
    ASSERT_NE(drawn, nullptr);
    EXPECT_EQ(drawn->getComponent<engine::LineRenderer>()->points, builder()->points);
}

TEST_F(PathDrawing, EachGesturesPaintShowsOnlyItsOwnPoints) {
    // The same line component is held through all three gestures, so points left over from a
    // longer one would show up in the comparisons.
    auto* line = rt.findIncludingInactive("Paint")->getComponent<engine::LineRenderer>();
    ASSERT_NE(line, nullptr);
    drawLine(kPad, {0, 0, -3});
    press(kPad);  // a tap after a long drag
    EXPECT_EQ(line->points, builder()->points);
    release();
    // The previous gesture also ended with one point. A line refreshed only when the number of
    // points changes would keep the old position here.
    press(kPad + Vec3(0.4f, 0, 0));  // one point again, elsewhere
    EXPECT_EQ(line->points, builder()->points);
    moveTo({0.4f, 0, -5.3f});
    EXPECT_EQ(line->points.size(), 2u);
    EXPECT_EQ(line->points, builder()->points);
    release();
}

TEST_F(PathDrawing, CarStoppedLosesOnlyWhenTheCarDidNotStop) {
    builder()->CarStopped(true);
    // Three seconds is longer than the 2.1 in which a loss reaches GameOver below, so a delayed
    // loss would be noticed.
    rt.runSeconds(3);
    EXPECT_EQ(rt.sceneName(), "Game");
    EXPECT_FALSE(gm()->levelEnded());

    builder()->CarStopped(false);
    // The level counts as ended at once, while the change of scene needs time to run.
    EXPECT_TRUE(gm()->levelEnded());
    EXPECT_TRUE(rt.find("RedAlert") != nullptr);
    rt.runSeconds(2.1);
    EXPECT_EQ(rt.sceneName(), "GameOver");
    for (const auto& sound : recordsOf("sound"))  // no crash sound and no blast without a contact
        EXPECT_NE(sound["clip"], "crash");
}

}  // namespace
}  // namespace gameplay_test
