// Trigger contacts as the game's parking and obstacle rules see them: begin once, continue at every
// fixed step (also the first), end once, on both sides, across destroy and deactivation.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsModule.h"
#include "engine/physics/PhysicsWorld.h"

using namespace engine;

namespace {

/// Writes "enter:Other", "stay:Other", "exit:Other" as the reports arrive.
class ContactLog : public Component {
public:
    // Lines keep the order of arrival for tests that compare a whole sequence; the counters serve
    // where only the number matters.
    std::vector<std::string> lines;
    int enters = 0, stays = 0, exits = 0;
    // The other object's name is copied into the line at once, so the log stays readable after
    // that object is destroyed.
    void onTriggerEnter(Collider& o) override { ++enters, lines.push_back("enter:" + o.object().name()); }
    void onTriggerStay(Collider& o) override { ++stays, lines.push_back("stay:" + o.object().name()); }
    void onTriggerExit(Collider& o) override { ++exits, lines.push_back("exit:" + o.object().name()); }
};

// Fixture in which zones are static box triggers and runners are kinematic sphere triggers, each
// with a ContactLog, so a test can compare what both sides heard. Physics is installed before
// colliders are added. Placing or moving an object reports nothing by itself; the reports come
// when step() runs.
class TriggerTest : public ::testing::Test {
protected:
    TriggerTest() { installPhysics(rt); }

    /// One frame holding exactly one fixed step.
    void step(int n = 1) {
        for (int i = 0; i < n; ++i) rt.frame(Time::kFixedStep);
    }

    // The body type is left at its default, static. The default size of 2 reaches 1 unit from the
    // centre on each axis.
    Object* zone(const std::string& name, Vec3 at, Vec3 size = Vec3(2.0f)) {
        Object* o = rt.createObject(name);
        o->setPosition(at);
        auto* box = o->addComponent<BoxCollider>();
        box->size = size;
        box->isTrigger = true;
        o->addComponent<ContactLog>();
        return o;
    }
    // The body is kinematic because two static colliders never make a contact. With radius 0.5, a
    // runner touches a default zone at the origin while its centre is within 1.5 along an axis.
    Object* runner(const std::string& name, Vec3 at) {
        Object* o = rt.createObject(name);
        o->setPosition(at);
        auto* s = o->addComponent<SphereCollider>();
        s->radius = 0.5f;
        s->isTrigger = true;
        s->body = BodyType::Kinematic;
        o->addComponent<ContactLog>();
        return o;
    }
    // The object must carry a ContactLog, as those from zone() and runner() do, since the pointer
    // is not checked.
    static ContactLog& log(Object* o) { return *o->getComponent<ContactLog>(); }

    Runtime rt;
};

TEST_F(TriggerTest, BeginContinueEndInOrderOnBothSides) {
    Object* park = zone("Park", Vec3(0.0f));
    Object* r = runner("Runner", Vec3(-5.0f, 0.0f, 0.0f));
    step();
    EXPECT_TRUE(log(r).lines.empty());

    r->setPosition(Vec3(0.0f));
    // The first step inside gives both the begin and a continue, so three steps make one enter and
    // three stays. Of the two steps outside, the first gives the exit and the second nothing.
    step(3);
    r->setPosition(Vec3(5.0f, 0.0f, 0.0f));
    step(2);

    const std::vector<std::string> expectRunner{"enter:Park", "stay:Park", "stay:Park", "stay:Park", "exit:Park"};
    const std::vector<std::string> expectPark{"enter:Runner", "stay:Runner", "stay:Runner", "stay:Runner",
                                              "exit:Runner"};
    EXPECT_EQ(log(r).lines, expectRunner);
    EXPECT_EQ(log(park).lines, expectPark);
}

TEST_F(TriggerTest, StayComesOncePerFixedStepWhateverTheFrameRate) {
    zone("Park", Vec3(0.0f));
    Object* r = runner("Runner", Vec3(0.0f));
    // Sixty frames share fifty steps, so some frames hold no step at all; reporting once a frame
    // would give 60 stays.
    rt.runSeconds(1.0);  // 60 frames of 1/60 s: 50 fixed steps
    EXPECT_EQ(log(r).enters, 1);
    EXPECT_EQ(log(r).stays, 50);
}

TEST_F(TriggerTest, InsideTwoZonesGivesTwoContinueReportsPerStep) {
    Object* a = zone("ParkA", Vec3(-0.5f, 0.0f, 0.0f));
    Object* b = zone("ParkB", Vec3(0.5f, 0.0f, 0.0f));
    Object* r = runner("Runner", Vec3(0.0f));
    step(4);
    EXPECT_EQ(log(r).enters, 2);
    // Two zones over four steps make eight continue reports for the runner, while each zone hears
    // only its own four.
    EXPECT_EQ(log(r).stays, 8);
    EXPECT_EQ(log(a).stays, 4);
    EXPECT_EQ(log(b).stays, 4);
    // The two zones overlap each other too, but static against static is never a contact.
    EXPECT_EQ(log(a).enters, 1);

    // The runner now spans x from -1.8 to -0.8. ParkA covers -1.5 to 0.5 and still touches it;
    // ParkB begins at -0.5 and no longer does.
    r->setPosition(Vec3(-1.3f, 0.0f, 0.0f));  // inside A only
    step();
    EXPECT_EQ(log(r).exits, 1);
    // Within one step, the contacts that go on are reported before those that end.
    const std::vector<std::string> lastStep{"stay:ParkA", "exit:ParkB"};
    EXPECT_EQ(std::vector<std::string>(log(r).lines.end() - 2, log(r).lines.end()), lastStep);
    EXPECT_EQ(log(b).exits, 1);
}

// A pair is reported when at least one side is a trigger and at least one side is not static. Each
// of the unreported cases breaks one of these two conditions.
struct PairCase {
    const char* what;
    bool triggerA;
    BodyType bodyA;
    bool triggerB;
    BodyType bodyB;
    bool reported;
};

TEST_F(TriggerTest, WhichPairsReport) {
    const PairCase cases[] = {
        {"static trigger, kinematic solid", true, BodyType::Static, false, BodyType::Kinematic, true},
        {"kinematic trigger, static solid", true, BodyType::Kinematic, false, BodyType::Static, true},
        {"two kinematic triggers", true, BodyType::Kinematic, true, BodyType::Kinematic, true},
        {"two static triggers", true, BodyType::Static, true, BodyType::Static, false},
        {"static trigger, static solid", true, BodyType::Static, false, BodyType::Static, false},
        {"two kinematic solids", false, BodyType::Kinematic, false, BodyType::Kinematic, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Runtime local;
        installPhysics(local);
        Object* a = local.createObject("A");
        auto* ca = a->addComponent<BoxCollider>();
        ca->isTrigger = c.triggerA;
        ca->body = c.bodyA;
        auto* la = a->addComponent<ContactLog>();
        Object* b = local.createObject("B");
        // The sphere's centre lies on the box's face, so the shapes clearly overlap in every case
        // and only the flags and body types decide the result.
        b->setPosition(Vec3(0.5f, 0.0f, 0.0f));
        auto* cb = b->addComponent<SphereCollider>();
        cb->isTrigger = c.triggerB;
        cb->body = c.bodyB;
        auto* lb = b->addComponent<ContactLog>();
        local.frame(Time::kFixedStep);
        // Both logs are checked, because a contact must reach both sides or neither.
        EXPECT_EQ(la->enters, c.reported ? 1 : 0);
        EXPECT_EQ(lb->enters, c.reported ? 1 : 0);
    }
}

struct ShapeCase {
    const char* what;
    int shape;  // 0 sphere r 0.5, 1 capsule r 0.5 h 2, 2 box 1, 3 sphere on an object scaled 2
    Vec3 at;
    bool overlaps;
};

// The zone spans -1 to 1, so along an axis a sphere of radius 0.5 touches up to 1.5: 1.4 is in,
// 1.6 is out. At (1.4, 1.4) the nearest edge is about 0.57 away, so the sphere misses although its
// bounding box would overlap.
TEST_F(TriggerTest, OverlapIsExactForEachShape) {
    // Against a box zone of size 2 at the origin.
    const ShapeCase cases[] = {
        {"sphere just outside a face", 0, {1.6f, 0, 0}, false},
        {"sphere just inside a face", 0, {1.4f, 0, 0}, true},
        {"sphere off a corner", 0, {1.4f, 1.4f, 0}, false},
        {"sphere wholly inside", 0, {0.1f, 0, 0}, true},
        {"capsule standing above", 1, {0, 2.1f, 0}, false},
        {"capsule foot inside", 1, {0, 1.9f, 0}, true},
        {"capsule side just outside", 1, {1.6f, 0, 0}, false},
        {"box just outside", 2, {1.6f, 0, 0}, false},
        {"box just inside", 2, {1.4f, 0, 0}, true},
        {"scaled sphere reaches in", 3, {1.9f, 0, 0}, true},
        {"scaled sphere stays out", 3, {2.1f, 0, 0}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Runtime local;
        installPhysics(local);
        Object* z = local.createObject("Zone");
        auto* box = z->addComponent<BoxCollider>();
        box->size = Vec3(2.0f);
        box->isTrigger = true;
        Object* m = local.createObject("Mover");
        m->setPosition(c.at);
        Collider* col = nullptr;
        if (c.shape == 0 || c.shape == 3) col = m->addComponent<SphereCollider>();
        // The capsule's height of 2 includes its round ends, so its foot is 1 below the centre: at
        // y = 2.1 it ends at 1.1, above the zone, and at y = 1.9 it ends at 0.9, inside.
        if (c.shape == 1) col = m->addComponent<CapsuleCollider>();
        if (c.shape == 2) col = m->addComponent<BoxCollider>();
        // The scale doubles the radius to 1, which moves the limit from 1.5 to 2: 1.9 touches and
        // 2.1 does not.
        if (c.shape == 3) m->setLocalScale(Vec3(2.0f));
        // The zone is static, so the mover has to be kinematic for the pair to count.
        col->body = BodyType::Kinematic;
        auto* l = m->addComponent<ContactLog>();
        local.frame(Time::kFixedStep);
        EXPECT_EQ(l->enters, c.overlaps ? 1 : 0);
    }
}

TEST_F(TriggerTest, RotatedZoneAndGroundPlane) {
    Object* z = zone("Turned", Vec3(0.0f));
    z->setRotation(quatFromEulerDegrees(Vec3(0, 45, 0)));  // corners now reach x and z = 1.414
    // This runner reaches in to x = 1.3: outside the zone if it were not turned, inside the corner
    // at 1.414 now that it is. The next one reaches only to z = 1.5 and stays out.
    Object* near = runner("Near", Vec3(1.8f, 0.0f, 0.0f));
    Object* far = runner("Far", Vec3(0.0f, 0.0f, 2.0f));

    Object* ground = rt.createObject("Ground");
    ground->addComponent<GroundCollider>();
    // The plane follows its object down to y = -10. With radius 0.5, a runner 0.4 above it touches
    // and one 0.6 above it does not, however far they stand from the ground object.
    ground->setPosition(Vec3(0.0f, -10.0f, 0.0f));
    Object* low = runner("Low", Vec3(30.0f, -9.6f, 40.0f));
    Object* high = runner("High", Vec3(-30.0f, -9.4f, 0.0f));
    step();
    EXPECT_EQ(log(near).enters, 1);
    EXPECT_EQ(log(far).enters, 0);
    EXPECT_EQ(log(low).enters, 1);
    EXPECT_EQ(log(high).enters, 0);
}

/// Moves its object along +x by a fixed amount at every fixed step, like a patrol obstacle.
class Patrol : public Component {
public:
    float perStep = 0.1f;
    void fixedUpdate() override { object().setPosition(object().position() + Vec3(perStep, 0, 0)); }
};

TEST_F(TriggerTest, KinematicObstacleMovingIntoAStandingTriggerBegins) {
    Object* standing = rt.createObject("Runner");
    auto* cap = standing->addComponent<CapsuleCollider>();
    // The runner keeps its default static body and never moves, so the contact has to come from
    // the obstacle's movement alone.
    cap->isTrigger = true;
    auto* runnerLog = standing->addComponent<ContactLog>();

    Object* obstacle = rt.createObject("Obstacle");
    obstacle->setPosition(Vec3(-3.0f, 0.0f, 0.0f));
    auto* box = obstacle->addComponent<BoxCollider>();
    box->body = BodyType::Kinematic;
    obstacle->addComponent<Patrol>();

    float xAtBegin = 0;
    // At 0.1 a step the obstacle needs about 20 steps from x = -3 to x = -1. The limit of 40 ends
    // the loop if no contact begins, and the assertion below then fails.
    for (int i = 0; i < 40 && runnerLog->enters == 0; ++i) {
        step();
        xAtBegin = obstacle->position().x;
    }
    ASSERT_EQ(runnerLog->enters, 1);
    // Box half 0.5 + capsule radius 0.5: touching from x = -1.0 on.
    EXPECT_NEAR(xAtBegin, -1.0f, 0.1f + 1e-3f);
    // Five more steps only push the obstacle deeper in, so the begin must not be reported again.
    step(5);
    EXPECT_EQ(runnerLog->enters, 1);
    EXPECT_EQ(runnerLog->lines.front(), "enter:Obstacle");
}

/// Destroys or switches off on the first contact begin, as the game's handlers may.
class Breaker : public Component {
public:
    // The two actions differ in timing: a destroyed object lives on to the end of the frame and
    // still gets that step's continue, while a deactivated one drops out at once.
    enum Action { DestroyOther, DeactivateSelf } action = DestroyOther;
    void onTriggerEnter(Collider& other) override {
        if (action == DestroyOther) runtime().destroy(&other.object());
        else object().setActive(false);
    }
};

TEST_F(TriggerTest, DestroyedSideIsNeverCalledAndTheSurvivorHearsNoEnd) {
    Object* park = zone("Park", Vec3(0.0f));
    park->addComponent<Breaker>()->action = Breaker::DestroyOther;
    runner("Runner", Vec3(0.0f));
    step(3);
    // The runner lives until the end of the frame that asked for its destruction.
    const std::vector<std::string> expect{"enter:Runner", "stay:Runner"};
    EXPECT_EQ(log(park).lines, expect);
    // Only the zone's collider is left, and the two later steps brought it neither a continue nor
    // an exit.
    EXPECT_EQ(rt.system<PhysicsWorld>()->colliderCount(), 1u);
}

TEST_F(TriggerTest, SwitchedOffSideEndsTheContactForTheOther) {
    Object* park = zone("Park", Vec3(0.0f));
    Object* r = runner("Runner", Vec3(0.0f));
    r->addComponent<Breaker>()->action = Breaker::DeactivateSelf;
    step(2);
    // The runner switches itself off during its begin report, so it hears neither a continue nor
    // an end. The zone stays active and is told of the end, with no continue before it.
    EXPECT_EQ(log(r).lines, std::vector<std::string>{"enter:Park"});
    const std::vector<std::string> expectPark{"enter:Runner", "exit:Runner"};
    EXPECT_EQ(log(park).lines, expectPark);

    // Back on: a new contact.
    r->getComponent<Breaker>()->setEnabled(false);
    // The Breaker is disabled first, or the new begin would switch the runner off again.
    r->setActive(true);
    step();
    EXPECT_EQ(log(park).enters, 2);
    EXPECT_EQ(log(r).enters, 2);
}

/// Replaces the whole scene from inside a contact report, as a game-over handler might.
class SceneSwitcher : public Component {
public:
    void onTriggerEnter(Collider&) override { runtime().loadSceneNow("Empty"); }
};

TEST_F(TriggerTest, SceneReplacedInsideAReportEndsTheReportsSafely) {
    // The scene must be registered before the report asks for it by name. It builds nothing, so
    // any collider or overlap counted afterwards would be left over from the replaced scene.
    rt.scenes().addBuilder("Empty", [](Runtime&) {});
    Object* park = zone("Park", Vec3(0.0f));
    park->addComponent<SceneSwitcher>();
    Object* r = runner("Runner", Vec3(0.0f));
    (void)r;
    // The switch happens in the first step, while contacts are being reported; the other two run
    // on the emptied world.
    step(3);
    EXPECT_EQ(rt.system<PhysicsWorld>()->colliderCount(), 0u);
    EXPECT_EQ(rt.system<PhysicsWorld>()->overlapCount(), 0u);
}

TEST_F(TriggerTest, DisabledListenerHearsNothingButTheOtherSideDoes) {
    Object* park = zone("Park", Vec3(0.0f));
    Object* r = runner("Runner", Vec3(0.0f));
    // This disables only the log component. The runner's collider stays active, so the contact
    // exists and the zone is still told of it.
    log(r).setEnabled(false);
    step(2);
    EXPECT_TRUE(log(r).lines.empty());
    EXPECT_EQ(log(park).stays, 2);
}

TEST_F(TriggerTest, SceneTeardownAndCountsStaySafe) {
    auto* world = rt.system<PhysicsWorld>();
    zone("Park", Vec3(0.0f));
    Object* r = runner("Runner", Vec3(0.0f));
    step();
    EXPECT_EQ(world->colliderCount(), 2u);
    // The pair counts as one overlap, though both sides get reports.
    EXPECT_EQ(world->overlapCount(), 1u);
    r->setActive(false);
    // The count drops as soon as the object is switched off, with no step in between.
    EXPECT_EQ(world->colliderCount(), 1u);
    // The object is already inactive when it is destroyed; after two more steps its pair with the
    // zone must be gone too.
    rt.destroy(r);
    step(2);
    EXPECT_EQ(world->overlapCount(), 0u);
}

TEST_F(TriggerTest, DynamicBodyFallsAndRestsOnTheGround) {
    Object* ground = rt.createObject("Ground");
    ground->addComponent<GroundCollider>();
    Object* ball = rt.createObject("Ball");
    ball->setPosition(Vec3(0.0f, 3.0f, 0.0f));
    auto* s = ball->addComponent<SphereCollider>();
    s->body = BodyType::Dynamic;
    rt.runSeconds(3.0);
    // At rest the centre is one default radius, 0.5, above the plane. Neither collider is a
    // trigger, so this checks that solid shapes hold each other up, not that contacts are
    // reported.
    EXPECT_NEAR(ball->position().y, 0.5f, 0.05f);
}

}  // namespace
