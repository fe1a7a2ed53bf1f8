// Rays from the main camera as the path drawing sees them: the nearest hit, triggers as the one
// setting says, never the ignore-ray layer.
#include <gtest/gtest.h>

#include "engine/core/Runtime.h"
#include "engine/graphics/Camera.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsModule.h"
#include "engine/physics/PhysicsWorld.h"

using namespace engine;

namespace {

// Casts rays into small scenes and checks what is hit first and where. The fixture installs
// physics before it fetches the PhysicsWorld, then sets up a tagged camera at z = -10. rayThrough
// takes a world point to the screen and back to a ray, so most tests use the camera's own
// projection. Queries go through Physics::raycast with a Runtime, or straight to the world when a
// test sets a length or a layer mask.
class RaycastTest : public ::testing::Test {
protected:
    RaycastTest() {
        installPhysics(rt);
        world = rt.system<PhysicsWorld>();
        Object* cam = rt.createObject("Main Camera");
        cam->setTag("MainCamera");
        cam->setPosition(Vec3(0.0f, 0.0f, -10.0f));  // looking along +z at the origin
        cam->addComponent<Camera>();
    }

    Object* box(const std::string& name, Vec3 at, bool trigger = false, int layer = kDefaultLayer) {
        Object* o = rt.createObject(name);
        o->setPosition(at);
        o->setLayer(layer);
        o->addComponent<BoxCollider>()->isTrigger = trigger;
        return o;
    }
    /// The camera's ray through a world point, as a press on it would make.
    Ray rayThrough(Vec3 world) {
        Camera* cam = Camera::main(rt);
        const Vec3 screen = cam->worldToScreenPoint(world);
        return cam->screenPointToRay(Vec2(screen.x, screen.y));
    }

    Runtime rt;
    PhysicsWorld* world = nullptr;
};

TEST_F(RaycastTest, HitsTheNearestObjectAtItsFrontFace) {
    // The far box is added first, so returning the first collider in order of creation would fail.
    box("Far", Vec3(0, 0, 4));
    box("Near", Vec3(0, 0, 0));
    RaycastHit hit;
    ASSERT_TRUE(Physics::raycast(rt, rayThrough(Vec3(0.0f)), hit));
    EXPECT_EQ(hit.object->name(), "Near");
    EXPECT_EQ(hit.collider, hit.object->getComponent<Collider>());
    EXPECT_NEAR(hit.point.z, -0.5f, 1e-3f);
    // The near box reaches 0.5 towards the camera, so from z = -10 to z = -0.5 the distance is
    // 9.5, measured from the camera's position and not from its near plane.
    EXPECT_NEAR(hit.distance, 9.5f, 1e-3f);
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f);
}

TEST_F(RaycastTest, OffCentrePressesHitWhatIsUnderThem) {
    box("Left", Vec3(-3, 1, 0));
    box("Right", Vec3(3, -1, 0));
    RaycastHit hit;
    ASSERT_TRUE(Physics::raycast(rt, rayThrough(Vec3(3, -1, 0)), hit));
    EXPECT_EQ(hit.object->name(), "Right");
    ASSERT_TRUE(Physics::raycast(rt, rayThrough(Vec3(-3, 1, 0)), hit));
    EXPECT_EQ(hit.object->name(), "Left");
    // The hit still holds "Left" from the ray before; a miss must clear it.
    EXPECT_FALSE(Physics::raycast(rt, rayThrough(Vec3(0, 3, 0)), hit));
    EXPECT_EQ(hit.object, nullptr);
}

// The settings apply to the near box only. The far one stays solid on the default layer, so the
// expected name tells whether the ray was let through.
struct FilterCase {
    const char* what;
    bool nearIsTrigger;
    int nearLayer;
    bool hitTriggers;
    const char* expected;
};

TEST_F(RaycastTest, TriggersFollowTheSettingAndIgnoreRayLayerIsNeverHit) {
    const FilterCase cases[] = {
        {"solid in front", false, kDefaultLayer, true, "Near"},
        {"trigger hit when the setting says so", true, kDefaultLayer, true, "Near"},
        {"trigger passed through otherwise", true, kDefaultLayer, false, "Far"},
        {"ignore-ray layer passed through", false, kIgnoreRaycastLayer, true, "Far"},
        {"ignore-ray trigger passed through", true, kIgnoreRaycastLayer, true, "Far"},
        {"other layers are hit", false, kUiLayer, true, "Near"},
    };
    Object* nearObj = box("Near", Vec3(0, 0, 0));
    box("Far", Vec3(0, 0, 5));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // All cases share the same two boxes, so each round sets all three values again and
        // nothing carries over.
        nearObj->getComponent<Collider>()->isTrigger = c.nearIsTrigger;
        nearObj->setLayer(c.nearLayer);
        world->queriesHitTriggers = c.hitTriggers;
        RaycastHit hit;
        ASSERT_TRUE(Physics::raycast(rt, rayThrough(Vec3(0.0f)), hit));
        EXPECT_EQ(hit.object->name(), c.expected);
    }
}

TEST_F(RaycastTest, UnlimitedLengthAndExplicitLimits) {
    box("Distant", Vec3(0, 0, 900));
    RaycastHit hit;
    const Ray ray = rayThrough(Vec3(0.0f));
    // The box's front face is about 909.5 units from the camera: within an unlimited ray, beyond a
    // limit of 100. The last call has no length limit but leaves no layer to hit.
    EXPECT_TRUE(world->raycast(ray, hit));
    EXPECT_FALSE(world->raycast(ray, hit, 100.0f));
    EXPECT_FALSE(world->raycast(ray, hit, INFINITY, 0u));
}

TEST_F(RaycastTest, SeesObjectsWhereTheyStandNowAndTheGround) {
    Object* o = box("Moved", Vec3(0, 0, 0));
    RaycastHit hit;
    ASSERT_TRUE(Physics::raycast(rt, rayThrough(Vec3(0.0f)), hit));
    o->setPosition(Vec3(10, 0, 0));  // no fixed step in between
    EXPECT_FALSE(Physics::raycast(rt, Ray{Vec3(0, 0, -10), Vec3(0, 0, 1)}, hit));

    Object* ground = rt.createObject("Ground");
    ground->addComponent<GroundCollider>();
    // The ray falls at 45 degrees from height 5, so it travels 5 along x while dropping to the
    // ground: (2, 5, 3) leads to (7, 0, 3).
    ASSERT_TRUE(Physics::raycast(rt, Ray{Vec3(2, 5, 3), glm::normalize(Vec3(1, -1, 0))}, hit));
    EXPECT_EQ(hit.object, ground);
    EXPECT_NEAR(hit.point.x, 7.0f, 1e-3f);
    EXPECT_NEAR(hit.point.y, 0.0f, 1e-3f);
    EXPECT_NEAR(hit.point.z, 3.0f, 1e-3f);
}

TEST_F(RaycastTest, NoWorldOrNoDirectionMeansNoHit) {
    // No physics is installed here, so there is no PhysicsWorld to ask, and the answer must be a
    // plain miss.
    Runtime bare;
    RaycastHit hit;
    EXPECT_FALSE(Physics::raycast(bare, Ray{}, hit));
    box("Near", Vec3(0.0f));
    // A box stands ahead of the origin point, so only the zero direction can be the reason for the
    // miss.
    EXPECT_FALSE(world->raycast(Ray{Vec3(0, 0, -10), Vec3(0.0f)}, hit));
}

}  // namespace
