// The navigation agent and the animation parameters a runner carries.
#include <gtest/gtest.h>

#include "engine/core/Runtime.h"
#include "engine/motion/MotionModule.h"
#include "engine/motion/WaypointPath.h"

using namespace engine;

namespace {

// Steps motion components on a real Runtime: an agent walking to a destination, named float
// parameters, and a visual child that bobs. installMotion runs before a component is added. In the
// bob test the value written to the runner's Animator drives its child's local height.
TEST(NavAgent, WalksStraightOverTheGroundAndArrives) {
    Runtime rt;
    installMotion(rt);
    Object* o = rt.createObject("Follower");
    o->setPosition(Vec3(0, 1, 0));
    auto* agent = o->addComponent<NavAgent>();
    EXPECT_FALSE(agent->hasPath());
    EXPECT_EQ(agent->remainingDistance(), 0.0f);

    // The ground offset is 3 by 4, so the distance is 5; counting the height difference of 1 would
    // give about 5.1.
    agent->setDestination(Vec3(3, 0, 4));
    EXPECT_TRUE(agent->hasPath());
    EXPECT_FLOAT_EQ(agent->remainingDistance(), 5.0f);
    rt.runSeconds(0.5);
    EXPECT_NEAR(agent->remainingDistance(), 5.0f - 0.5f * agent->speed, 0.1f);
    // Arriving within 2.5 seconds in all needs a speed of at least 2.
    rt.runSeconds(2.0);
    EXPECT_FALSE(agent->hasPath());
    EXPECT_NEAR(o->position().x, 3.0f, 1e-4f);
    EXPECT_NEAR(o->position().z, 4.0f, 1e-4f);
    EXPECT_EQ(o->position().y, 1.0f);  // height is the ground's business
}

TEST(Animator, FloatParametersReadBackAndDefaultToZero) {
    Runtime rt;
    installMotion(rt);
    auto* a = rt.createObject("Runner")->addComponent<Animator>();
    EXPECT_EQ(a->getFloat("MoveSpeed"), 0.0f);
    a->setFloat("MoveSpeed", 0.8f);
    a->setFloat("Other", 2.0f);
    a->setFloat("MoveSpeed", 0.9f);
    EXPECT_FLOAT_EQ(a->getFloat("MoveSpeed"), 0.9f);
    EXPECT_FLOAT_EQ(a->getFloat("Other"), 2.0f);
}

TEST(WalkBob, BobsTheVisualWhileMovingAndIsStillAtZero) {
    Runtime rt;
    installMotion(rt);
    Object* runner = rt.createObject("Runner");
    auto* anim = runner->addComponent<Animator>();
    Object* body = rt.createObject("Body", runner);
    body->setLocalPosition(Vec3(0, 0.5f, 0));
    runner->addComponent<WalkBob>();

    // MoveSpeed has not been set yet and reads zero, so the body must not move.
    rt.runFrames(20);
    EXPECT_EQ(body->localPosition().y, 0.5f);

    anim->setFloat("MoveSpeed", 0.8f);
    float lowest = 1e9f, highest = -1e9f;
    for (int i = 0; i < 60; ++i) {
        rt.runFrames(1);
        lowest = std::min(lowest, body->localPosition().y);
        highest = std::max(highest, body->localPosition().y);
    }
    EXPECT_GT(highest - lowest, 0.05f);
    // The bob only lifts the body above its rest height.
    EXPECT_GE(lowest, 0.5f - 1e-6f);

    anim->setFloat("MoveSpeed", 0.0f);
    // One frame must bring back the exact rest height, with no easing out.
    rt.runFrames(1);
    EXPECT_EQ(body->localPosition().y, 0.5f);
}

}  // namespace
