// The path registry and the path component as the path drawing builds them.
#include <gtest/gtest.h>

#include "engine/core/Runtime.h"
#include "engine/motion/MotionModule.h"
#include "engine/motion/WaypointPath.h"

using namespace engine;

namespace {

// Checks how a path takes over its waypoints and how WaypointPath::find looks it up by its
// object's name. The lookup takes no Runtime, so paths from different Runtimes share one registry.
// A path can be found once its component is added, even before create, and its entry must go when
// the object is destroyed or its Runtime ends.
class PathTest : public ::testing::Test {
protected:
    PathTest() { installMotion(rt); }
    WaypointPath* emptyPath(const std::string& name) {
        return rt.createObject(name)->addComponent<WaypointPath>();
    }
    Runtime rt;
};

TEST_F(PathTest, CreateTakesWaypointsInOrderAsChildrenKeepingTheirPlaces) {
    Object* p = rt.createObject("StayPath");
    // The path stands off the origin, so waypoints that kept their local instead of their world
    // positions would end up at x = 10, 11 and 12.
    p->setPosition(Vec3(10, 0, 0));
    auto* wp = p->addComponent<WaypointPath>();
    std::vector<Object*> ws;
    for (int i = 0; i < 3; ++i) {
        ws.push_back(rt.createObject("Waypoint " + std::to_string(i)));
        ws.back()->setPosition(Vec3(float(i), 0, 1));
    }
    wp->create(ws, true);
    ASSERT_EQ(p->childCount(), 3u);
    EXPECT_EQ(p->child(2)->name(), "Waypoint 2");
    const std::vector<Vec3> expected{{0, 0, 1}, {1, 0, 1}, {2, 0, 1}};
    EXPECT_EQ(wp->points(), expected);
    EXPECT_EQ(wp->waypointCount(), 3u);
}

TEST_F(PathTest, WithoutMakeChildrenTheWaypointsStayWhereTheyAre) {
    auto* wp = emptyPath("Loose");
    Object* w = rt.createObject("Waypoint 0");
    // Two entries go in and one is counted, because the null one is dropped.
    wp->create({w, nullptr}, false);
    EXPECT_EQ(w->parent(), nullptr);
    EXPECT_EQ(wp->waypointCount(), 1u);
}

TEST_F(PathTest, RegistryByNameLaterReplacesEarlierAndDestroyedLeaves) {
    auto* first = emptyPath("StayPath");
    EXPECT_EQ(WaypointPath::find("StayPath"), first);
    auto* second = emptyPath("StayPath");
    EXPECT_EQ(WaypointPath::find("StayPath"), second);

    // The replaced path going away leaves the newer entry alone.
    rt.destroy(&first->object());
    // Destruction takes effect at the end of a frame, so one must run before the lookup.
    rt.runFrames(1);
    EXPECT_EQ(WaypointPath::find("StayPath"), second);

    rt.destroy(&second->object());
    rt.runFrames(1);
    EXPECT_EQ(WaypointPath::find("StayPath"), nullptr);
    EXPECT_EQ(WaypointPath::find("NeverMade"), nullptr);
}

TEST_F(PathTest, CreateRegistersAgainUnderTheCurrentName) {
    auto* a = emptyPath("A");
    auto* b = emptyPath("B");
    a->object().setName("B");
    // Registering again takes "B" over from the other path and removes the old entry under "A".
    a->create({}, true);
    EXPECT_EQ(WaypointPath::find("B"), a);
    EXPECT_EQ(WaypointPath::find("A"), nullptr);
    (void)b;
}

TEST_F(PathTest, DataWaypointsBuildNamedChildren) {
    auto data = std::make_shared<TemplateData>();
    data->object = Json::parse(R"({"name": "Route", "position": [0, 0, 5],
        "components": [{"type": "WaypointPath", "waypoints": [[0, 0, 0], [1, 0, 0]]}]})");
    data->source = "test";
    Object* o = rt.instantiate(data);
    ASSERT_NE(o, nullptr);
    auto* wp = WaypointPath::find("Route");
    ASSERT_NE(wp, nullptr);
    // Waypoints in data are relative to the route: (1, 0, 0) under (0, 0, 5) gives (1, 0, 5).
    EXPECT_EQ(o->findChild("Waypoint 1")->position(), Vec3(1, 0, 5));
    EXPECT_EQ(wp->waypointCount(), 2u);
}

TEST_F(PathTest, ARegistryEntryFromAnEndedRunReadsEmpty) {
    {
        Runtime other;
        installMotion(other);
        other.createObject("Gone")->addComponent<WaypointPath>();
    }
    EXPECT_EQ(WaypointPath::find("Gone"), nullptr);
}

}  // namespace
