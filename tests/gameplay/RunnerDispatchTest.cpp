// Sending runners: one per press, in child order, once a path exists.
#include "engine/motion/WaypointPath.h"
#include "engine/ui/AccessibleGesture.h"
#include "game/gameplay/PathMover.h"
#include "game/gameplay/PrisonerControl.h"
#include "gameplay/GameFixture.h"

namespace gameplay_test {
namespace {

const Vec3 kPad{0, 0.1f, -6};

class RunnerDispatch : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        LevelPlan s;
        // The three runners stand side by side behind the pad, and their order in this list is the
        // order in which the tests expect them to leave.
        s.runners = {{-1, 0, -7.3f}, {0, 0, -7.3f}, {1, 0, -7.3f}};
        s.extra = Json::array({box("Second Pad", "Stay", {{3, 0, -6}, {1.6f, 0.1f, 1.6f}}, true)});
        useLevel(s);
        startGame("EASY", 1, true);
    }
    // Indexes start at 0 but the names at 1, so runner(0) is "Prisoner 1". A missing runner gives
    // null, which sent() would dereference.
    engine::Object* runner(int i) { return rt.find("Prisoner " + std::to_string(i + 1)); }
    // A runner counts as sent by its animator's MoveSpeed. The exact comparison works only while
    // that value is set to 0.8f in one step; easing towards it would make a departed runner look
    // idle.
    bool sent(int i) { return runner(i)->getComponent<engine::Animator>()->getFloat("MoveSpeed") == 0.8f; }
    int sentCount() {
        int n = 0;
        for (int i = 0; i < 3; ++i) n += sent(i);
        return n;
    }
};

TEST_F(RunnerDispatch, RunnersLeaveInChildOrderOnePerPressAndLaterPressesDoNothing) {
    drawLine(kPad, {0, 0, -2});
    EXPECT_EQ(sentCount(), 0);  // the release that built the path is not a press
    // Five presses meet three runners: after press 1 only runner 0 has left (0 < 1), after press 3
    // all have, and presses 4 and 5 must change nothing.
    for (int press = 1; press <= 5; ++press) {
        tapScreen();
        for (int i = 0; i < 3; ++i) EXPECT_EQ(sent(i), i < press) << "press " << press << ", runner " << i;
    }
    EXPECT_EQ(countLog("Prisoner 1"), 2);  // the start step's line, then its departure
    // One line each shows that the two surplus presses did not send anyone a second time.
    EXPECT_EQ(countLog("Prisoner 2"), 1);
    EXPECT_EQ(countLog("Prisoner 3"), 1);
    auto* mover = runner(0)->getComponent<engine::SplineMover>();
    ASSERT_NE(mover->path(), nullptr);
    EXPECT_EQ(mover->path()->object().name(), "StartPath");
}

TEST_F(RunnerDispatch, PressesBeforeThePathAreNotRemembered) {
    // As many presses as there are runners, so if early presses were queued the whole group would
    // leave once the path exists.
    for (int i = 0; i < 3; ++i) tapScreen();
    EXPECT_EQ(sentCount(), 0);
    drawLine(kPad, {0, 0, -2});
    // A few frames pass before the second check, so that a remembered press acted on late would be
    // caught too.
    rt.runFrames(10);
    EXPECT_EQ(sentCount(), 0);
    tapScreen();
    EXPECT_TRUE(sent(0));
    EXPECT_EQ(sentCount(), 1);
}

TEST_F(RunnerDispatch, TheLeadRunnersHintComesOnWithThePathAndStaysOn) {
    engine::Object* hint = runner(0)->child(0);
    ASSERT_EQ(hint->name(), "Hint");
    rt.runFrames(5);
    EXPECT_FALSE(hint->activeSelf());
    // A tap is enough to make a path, so the hint depends on the path existing and not on its
    // length.
    press(kPad);
    release();
    rt.runFrames(1);
    EXPECT_TRUE(hint->activeSelf());
    // Sending the lead runner must not switch its hint off, even after two seconds of running.
    tapScreen();
    rt.runSeconds(2);
    EXPECT_TRUE(hint->activeSelf());
}

TEST_F(RunnerDispatch, APressOnTheStartAfterThePathBothSendsARunnerAndBeginsANewDrawing) {
    drawLine(kPad, {0, 0, -2});
    // One press has two effects here: a path for this start exists, so a runner leaves, and the
    // press lies on a start, so drawing begins again.
    press(kPad);
    EXPECT_TRUE(sent(0));
    EXPECT_TRUE(builder()->candraw);
    release();
}

TEST_F(RunnerDispatch, APressOnAnotherStartBeforeItsPathExistsSendsNobody) {
    drawLine(kPad, {0, 0, -2});
    press({3, 0.1f, -6});  // the builder now names "Second Pad", which has no path yet
    EXPECT_EQ(sentCount(), 0);
    // The release turns the single pressed point into "Second PadPath". From then on a press finds
    // a path under the builder's current name, and the runner takes that one rather than the
    // earlier "StartPath".
    release();
    tapScreen();
    EXPECT_TRUE(sent(0));
    EXPECT_EQ(runner(0)->getComponent<engine::SplineMover>()->path()->object().name(), "Second PadPath");
}

using RunnerGroup = GameFixture;

TEST_F(RunnerGroup, AGroupWithoutRunnersReportsZeroWithADiagnostic) {
    LevelPlan s;
    // The default plan brings runners of its own, so they have to be removed explicitly.
    s.runners.clear();
    useLevel(s);
    startGame("EASY", 1, true);
    EXPECT_EQ(countErrorsContaining("has no runners; reporting 0"), 1);
    EXPECT_EQ(gm()->runnerCount(), 0);
    EXPECT_EQ(countLog("0........................0"), 1);
    // Pressing with nobody to send must leave the game running in the same scene.
    tapScreen();
    rt.runFrames(5);
    EXPECT_EQ(rt.sceneName(), "Game");
}

TEST_F(RunnerGroup, TheIdleFollowerIsNeverGivenADestination) {
    LevelPlan s;
    s.extra = Json::array({{{"name", "Follower"},
                            {"position", {4, 0, 0}},
                            {"components", {{{"type", "NavAgent"}}, {{"type", "PathMover"}}}}}});
    useLevel(s);
    startGame("EASY", 1, true);
    drawLine(kPad, {0, 0, -2});
    // The follower has the same PathMover type but is not among the runners. After a second with a
    // finished path its queue is still empty and its position is exactly the one it started with.
    rt.runSeconds(1);
    engine::Object* follower = rt.find("Follower");
    EXPECT_TRUE(follower->getComponent<PathMover>()->pointQueue().empty());
    EXPECT_FALSE(follower->getComponent<engine::NavAgent>()->hasPath());
    EXPECT_EQ(follower->position(), Vec3(4, 0, 0));
}


// The reader's buttons for the level's gestures (the browser's mirror lists the enabled ones).
class RunnerGestures : public GameFixture {
protected:
    // Walks the roots and their children and returns the first gesture of that name, or null if
    // there is none, which play() uses to tell whether the button exists.
    engine::AccessibleGesture* gesture(const std::string& name) {
        for (engine::Object* r : rt.roots()) {
            std::vector<engine::AccessibleGesture*> all;
            r->getComponentsInChildren<engine::AccessibleGesture>(all);
            for (auto* g : all)
                if (g->name == name) return g;
        }
        return nullptr;
    }
    /// Two runners; `route`: the level carries its hint route.
    void play(bool route) {
        // ASSERT macros leave the function they stand in, so this one must return void. The tests
        // below call it as their last step, so a failed ASSERT ends the test as well.
        LevelPlan s;
        s.runners = {{-1, 0, -7.3f}, {0, 0, -7.3f}};
        if (route)
            s.extra = Json::array({{{"name", "Route"},
                                    {"components", {{{"type", "HintRoute"}, {"points", {{0, 0.1, -6}, {0, 0, -2}}}}}}}});
        useLevel(s);
        startGame("EASY", 1, true);
        engine::AccessibleGesture* draw = gesture("DrawPathGesture");
        engine::AccessibleGesture* send = gesture("SendRunnerGesture");
        ASSERT_NE(send, nullptr);
        ASSERT_EQ(draw != nullptr, route) << "the path's button only where there is a route to draw";
        rt.runFrames(2);
        if (draw) {
            EXPECT_TRUE(draw->enabled());
            ASSERT_EQ(draw->points.size(), 2u);
            EXPECT_EQ(draw->points[0], kPad) << "the drag starts on the pad, where the route does";
        }
        EXPECT_FALSE(send->enabled()) << "no runner to send before a path";
        drawLine(kPad, {0, 0, -2});
        // The buttons are read after a frame each time, because their enabled state follows the
        // game's state rather than the call that changed it.
        rt.runFrames(1);
        if (draw) {
            EXPECT_FALSE(draw->enabled()) << "the path is drawn";
        }
        EXPECT_TRUE(send->enabled());
        // With two runners the first tap must leave the button enabled and the second must disable
        // it.
        tapScreen();
        rt.runFrames(1);
        EXPECT_TRUE(send->enabled()) << "one runner is left";
        tapScreen();
        rt.runFrames(1);
        EXPECT_FALSE(send->enabled()) << "every runner is sent";
    }
};

TEST_F(RunnerGestures, WithAHintRouteThePathsButtonThenTheRunnersFollowWhatAFingerCanDo) { play(true); }
TEST_F(RunnerGestures, WithoutOneOnlyTheRunnersButtonIsOffered) { play(false); }

}  // namespace
}  // namespace gameplay_test
