// The game's frame on every screen shape: the yard stays whole in view, and the first level's
// hint points at the pad and the bay wherever they land on screen.
#include "engine/core/HierarchyBuilder.h"
#include "engine/graphics/LineRenderer.h"
#include "engine/ui/UiRect.h"
#include "gameplay/GameFixture.h"
#include "game/gameplay/TutorialHint.h"

namespace gameplay_test {
namespace {

using ScreenFit = GameFixture;

/// Portrait phones from 9:16 to 9:21, a small old phone, a tablet and a wide landscape window.
const engine::Vec2 kScreens[] = {{540, 960}, {540, 1170}, {375, 667}, {1080, 2340}, {1024, 768}, {1280, 540}};

// The cast is unchecked and holds only because these tests run on the headless platform; with
// another platform behind rt it would be undefined behaviour.
void setScreen(engine::Runtime& rt, engine::Vec2 size) {
    static_cast<engine::HeadlessPlatform&>(rt.platform()).setScreenSize(size);
}

TEST_F(ScreenFit, TheWholeYardProjectsInsideTheViewOnEveryScreenShape) {
    useLevel(LevelPlan{});
    startGame("EASY");
    engine::Camera* cam = engine::Camera::main(rt);
    ASSERT_NE(cam, nullptr);
    // Without a fit box the camera would not adapt to the screen, and the projections below would
    // test only its fixed view.
    ASSERT_TRUE(cam->hasFitBox());
    // The shipped yard: its ground plane, its fences and the guard tower in the far corner.
    const engine::Vec3 yardMin(-6.0f, 0.0f, -8.5f), yardMax(6.0f, 0.0f, 9.5f);
    for (engine::Vec2 s : kScreens) {
        SCOPED_TRACE(testing::Message() << s.x << "x" << s.y);
        setScreen(rt, s);
        for (int i = 0; i < 4; ++i) {
            // The two low bits of i pick the corner: 0 is (-6, -8.5), 1 is (6, -8.5), 2 is (-6,
            // 9.5) and 3 is (6, 9.5), given as x and z.
            const Vec3 corner((i & 1) ? yardMax.x : yardMin.x, 0.0f, (i & 2) ? yardMax.z : yardMin.z);
            const Vec3 p = cam->worldToScreenPoint(corner);
            // Depth is checked first, since a point behind the camera can still project to
            // coordinates inside the screen.
            EXPECT_GT(p.z, 0.0f);
            EXPECT_GE(p.x, 0.0f);
            EXPECT_LE(p.x, s.x);
            EXPECT_GE(p.y, 0.0f);
            EXPECT_LE(p.y, s.y);
        }
        EXPECT_GE(cam->effectiveFieldOfView(), cam->fieldOfView) << "the fit only ever widens the view";
    }
    setScreen(rt, {540, 960});
    // Read before the screen changes, as the value follows the current size. This screen is 0.5625
    // as wide as it is high, the next one only about 0.46, so the vertical view has to open
    // further to hold the same width.
    const float native = cam->effectiveFieldOfView();
    setScreen(rt, {1080, 2340});
    EXPECT_GT(cam->effectiveFieldOfView(), native) << "a taller phone widens the view to keep the yard's width";
}

TEST_F(ScreenFit, ACameraFitBoxWithOneCornerOrCornersOutOfOrderIsReportedAndIgnored) {
    // The first case leaves out fitMax; the second has both corners, but its minimum x of 1 is
    // greater than its maximum of -1.
    for (const char* fields : {R"("fitMin": [0, 0, 0])", R"("fitMin": [1, 0, 0], "fitMax": [-1, 1, 1])"}) {
        SCOPED_TRACE(fields);
        // The fields are spliced into the open component object, and the closing text then ends
        // the component, the list and the object.
        const Json cam = Json::parse(std::string(R"({"name": "Cam", "components": [{"type": "Camera", )") + fields + "}]}");
        engine::LoadContext ctx(rt, "test scene", nullptr);
        engine::Object* o = engine::buildObject(ctx, cam, nullptr);
        // Bad fit fields cost only the fit box: the object and its camera are still built.
        ASSERT_NE(o, nullptr);
        EXPECT_FALSE(o->getComponent<engine::Camera>()->hasFitBox());
        bool reported = false;
        for (const Json& r : recordsOf("error")) reported |= r["line"].get<std::string>().find("fitMin") != std::string::npos;
        EXPECT_TRUE(reported);
        // Cleared so that the second case cannot pass on the error reported by the first.
        records.clear();
    }
}

TEST_F(ScreenFit, TheTutorialFingerStartsOnThePadAndTheTrailRunsToTheBayOnEveryScreenShape) {
    useLevel(LevelPlan{});
    for (engine::Vec2 s : kScreens) {
        SCOPED_TRACE(testing::Message() << s.x << "x" << s.y);
        setScreen(rt, s);
        // The game is started afresh for each shape, after the size is set, so the hint is laid
        // out for that screen.
        startGame("EASY");
        engine::Object* finger = rt.findIncludingInactive("Finger");
        ASSERT_NE(finger, nullptr);
        ASSERT_TRUE(finger->activeInHierarchy());
        const engine::Rect r = finger->getComponent<engine::UiRect>()->screenRect();
        const engine::Vec2 pad = screenOf(LevelPlan{}.start);
        // The centre of the finger's rectangle is compared with the pad's projected position, with
        // two pixels of slack.
        EXPECT_NEAR((r.min.x + r.max.x) / 2, pad.x, 2.0f);
        EXPECT_NEAR((r.min.y + r.max.y) / 2, pad.y, 2.0f);

        const engine::Object* trail = rt.findIncludingInactive("TutorialTrail");
        ASSERT_NE(trail, nullptr);
        EXPECT_TRUE(trail->activeSelf());
        const auto& points = trail->getComponent<engine::LineRenderer>()->points;
        // This level carries no baked route, so the strip is a straight line with just its two
        // ends.
        ASSERT_EQ(points.size(), 2u);
        EXPECT_LT(points.front().z, points.back().z) << "the strip runs from the pad towards the bay";
    }
}

TEST_F(ScreenFit, TheTutorialStepsAsideOnceAPathIsDrawn) {
    useLevel(LevelPlan{});
    startGame("EASY");
    rt.runFrames(2);
    const engine::Object* trail = rt.findIncludingInactive("TutorialTrail");
    const engine::Object* finger = rt.findIncludingInactive("Finger");
    ASSERT_TRUE(trail && finger);
    EXPECT_TRUE(trail->activeSelf());
    press(LevelPlan{}.start);
    // No frame is run between the press and this check, so the hint must hide as part of handling
    // the press.
    EXPECT_FALSE(trail->activeSelf()) << "hidden while the player draws";
    EXPECT_FALSE(finger->activeSelf());
    drawLine(LevelPlan{}.start, {0, 0, 4});
    rt.runFrames(2);
    EXPECT_FALSE(trail->activeSelf()) << "and hidden once the path exists";
    EXPECT_FALSE(finger->activeSelf());
}

}  // namespace
}  // namespace gameplay_test

namespace gameplay_test {
namespace {

/// A level whose baked route goes round: up the left side, across the top, into the bay.
LevelPlan routedLevel() {
    // Starts from the default plan and only adds the route object, so start, bay and runners stay
    // as in the other tests.
    LevelPlan plan;
    plan.extra.push_back(Json{{"name", "Hint Route"},
                              {"components",
                               {{{"type", "HintRoute"},
                                 {"points", {{0, 0.1, -6}, {-3, 0, -3}, {-3, 0, 3}, {0, 0.2, 4}}}}}}});
    return plan;
}

TEST_F(ScreenFit, TheTutorialFollowsTheLevelsBakedRouteNotAStraightLine) {
    useLevel(routedLevel());
    startGame("EASY");
    rt.runFrames(2);
    const engine::Object* trail = rt.findIncludingInactive("TutorialTrail");
    ASSERT_NE(trail, nullptr);
    const auto& strip = trail->getComponent<engine::LineRenderer>()->points;
    // Four points, one for each corner of the route; the straight fallback would give two.
    ASSERT_EQ(strip.size(), 4u) << "the strip is laid along every leg of the route";
    EXPECT_NEAR(strip[1].x, -3.0f, 1e-4f);
    EXPECT_NEAR(strip[2].z, 3.0f, 1e-4f);
    const auto* hint = rt.findComponent<TutorialHint>();
    ASSERT_NE(hint, nullptr);
    // Halfway along the route's length the finger is on its long left leg, far off the straight line.
    const Vec3 half = hint->pointAlong(0.5f);
    // The legs are about 4.24, 6 and 3.17 long, 13.4 in all. Half is 6.7, which is some 2.5 into
    // the second leg, so x is -3 and z is near -0.5.
    EXPECT_NEAR(half.x, -3.0f, 1e-3f);
    EXPECT_GT(half.z, -3.0f);
    EXPECT_LT(half.z, 3.0f);
    EXPECT_NEAR(hint->pointAlong(1.0f).z, 4.0f, 1e-4f);
}

TEST_F(ScreenFit, AChaptersThemeSetsTheSkyBehindTheYard) {
    LevelPlan plan;
    plan.extra.push_back(Json{{"name", "Theme"}, {"components", {{{"type", "ChapterTheme"}, {"sky", "#102030"}}}}});
    useLevel(plan);
    startGame("EASY");
    // Frames are run first so that the theme can reach the camera.
    rt.runFrames(2);
    const engine::Camera* cam = engine::Camera::main(rt);
    ASSERT_NE(cam, nullptr);
    // "#102030" has red 0x10 = 16, about 0.063, and blue 0x30 = 48, about 0.188. Because the two
    // differ, swapped channels would fail.
    EXPECT_NEAR(cam->background.r, float(0x10) / 255.0f, 1e-3f);
    EXPECT_NEAR(cam->background.b, float(0x30) / 255.0f, 1e-3f);
}

}  // namespace
}  // namespace gameplay_test
