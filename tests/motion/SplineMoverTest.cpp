// Runners sent along drawn paths: the mover starts at once from where it stands, goes through the
// waypoints on a smooth curve and stops at the end (or loops, or turns back).
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Runtime.h"
#include "engine/motion/MotionModule.h"
#include "engine/motion/WaypointPath.h"

using namespace engine;

namespace {

// Sends runners along paths and reads the result back from position, progress() and moving() after
// stepping frames. The fixture installs the motion module before path() and mover() add components
// to its Runtime. A test gives the mover its path with setPath, which starts the move, then runs
// frames. Tests that need a fresh world for each case or run build their own Runtime instead.
class MoverTest : public ::testing::Test {
protected:
    MoverTest() { installMotion(rt); }

    WaypointPath* path(const std::string& name, const std::vector<Vec3>& points) {
        Object* p = rt.createObject(name);
        auto* wp = p->addComponent<WaypointPath>();
        std::vector<Object*> ws;
        for (size_t i = 0; i < points.size(); ++i) {
            Object* w = rt.createObject("Waypoint " + std::to_string(i));
            w->setPosition(points[i]);
            ws.push_back(w);
        }
        // The waypoints already stand at their world positions and are passed in travel order;
        // create then makes them children of the path object.
        wp->create(ws, true);
        return wp;
    }
    SplineMover* mover(Vec3 at, float speed = 4.0f) {
        Object* o = rt.createObject("Runner");
        o->setPosition(at);
        auto* m = o->addComponent<SplineMover>();
        m->speed = speed;
        return m;
    }

    Runtime rt;
};

TEST_F(MoverTest, ReachesThePathsEndAndStops) {
    const std::vector<Vec3> pts{{0, 0, 2}, {3, 0, 4}, {6, 0, 2}};
    auto* m = mover(Vec3(0.0f));
    m->setPath(path("StartPath", pts));
    EXPECT_TRUE(m->moving());

    std::vector<float> closest(pts.size(), 1e9f);
    int frames = 0;
    // The limit of 600 frames keeps a mover that never stops from hanging the test; the assertion
    // after the loop then reports it.
    while (m->moving() && frames < 600) {
        rt.runFrames(1);
        ++frames;
        for (size_t i = 0; i < pts.size(); ++i)
            closest[i] = std::min(closest[i], glm::length(m->object().position() - pts[i]));
    }
    ASSERT_FALSE(m->moving());
    // The straight legs add up to about 2 + 3.6 + 3.6 = 9.2 units, or 2.3 seconds at speed 4, so
    // 300 frames of 1/60 s leave room for the curve's extra length.
    EXPECT_LT(frames, 300);
    for (float d : closest) EXPECT_LT(d, 0.15f);  // the curve runs through every waypoint
    EXPECT_NEAR(glm::length(m->object().position() - pts.back()), 0.0f, 1e-4f);
    EXPECT_FLOAT_EQ(m->progress(), 1.0f);

    // More frames after the end must leave a finished mover where it is.
    rt.runFrames(30);
    EXPECT_NEAR(glm::length(m->object().position() - pts.back()), 0.0f, 1e-4f);
}

TEST_F(MoverTest, StartsAtOnceFromWhereItStandsAtItsOwnSpeed) {
    auto* m = mover(Vec3(-4, 0, 0), 2.0f);
    m->setPath(path("P", {{0, 0, 0}, {0, 0, 5}}));
    // This is the first frame after setPath, so a mover that waited one step would still stand at
    // x = -4 and fail the check.
    rt.frame(Time::kFixedStep);
    // One fixed step of 2 units/s: about 0.04 along the way to the first waypoint.
    EXPECT_NEAR(m->object().position().x, -3.96f, 0.01f);
    EXPECT_GT(m->progress(), 0.0f);
    // Facing along the path.
    EXPECT_GT(m->object().forward().x, 0.9f);
}

TEST_F(MoverTest, SetPathAgainStopsTheOldMoveAndTakesTheNewPath) {
    auto* m = mover(Vec3(0.0f));
    m->setPath(path("A", {{10, 0, 0}}));
    rt.runFrames(30);
    // After 30 frames the runner is still under way to x = 10. The second path goes along z from
    // this x, so a leftover of the first move would show as a drift in x.
    const Vec3 mid = m->object().position();
    m->setPath(path("B", {{mid.x, 0, 10}}));
    rt.runFrames(300);
    EXPECT_FALSE(m->moving());
    EXPECT_NEAR(m->object().position().z, 10.0f, 1e-4f);
    EXPECT_NEAR(m->object().position().x, mid.x, 1e-3f);
}

// Each case starts at (1, 1, 1) and gives the place where the runner must stand at the end. With
// nullPath set, points is not used.
struct SmallPathCase {
    const char* what;
    std::vector<Vec3> points;  // empty: an empty path; one entry: a one-waypoint path
    bool nullPath;
    Vec3 endsAt;
};

TEST_F(MoverTest, OneWaypointEmptyAndMissingPathsNeverCrash) {
    const SmallPathCase cases[] = {
        {"one waypoint: moves there and stops", {{2, 0, 0}}, false, {2, 0, 0}},
        {"one waypoint where it stands", {{1, 1, 1}}, false, {1, 1, 1}},
        {"empty path: nothing happens", {}, false, {1, 1, 1}},
        {"no path: nothing happens", {}, true, {1, 1, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Runtime local;
        installMotion(local);
        Object* o = local.createObject("Runner");
        o->setPosition(Vec3(1, 1, 1));
        auto* m = o->addComponent<SplineMover>();
        WaypointPath* wp = nullptr;
        // A missing path leaves wp null, while an empty one is a real component whose create got
        // no waypoints; setPath must cope with both.
        if (!c.nullPath) {
            Object* p = local.createObject("Small");
            wp = p->addComponent<WaypointPath>();
            std::vector<Object*> ws;
            for (const Vec3& v : c.points) {
                ws.push_back(local.createObject("Waypoint"));
                ws.back()->setPosition(v);
            }
            wp->create(ws, true);
        }
        m->setPath(wp);
        local.runFrames(120);
        EXPECT_FALSE(m->moving());
        EXPECT_NEAR(glm::length(o->position() - c.endsAt), 0.0f, 1e-4f);
    }
}

TEST_F(MoverTest, LoopKeepsGoingRoundAndPingPongTurnsBack) {
    const std::vector<Vec3> square{{0, 0, 0}, {4, 0, 0}, {4, 0, 4}, {0, 0, 4}};
    auto* loop = mover(Vec3(0.0f));
    loop->endMode = SplineMover::EndMode::Loop;
    loop->setPath(path("Square", square));
    auto* back = mover(Vec3(0.0f));
    back->endMode = SplineMover::EndMode::PingPong;
    back->setPath(path("Line", {{0, 0, 0}, {8, 0, 0}}));

    float loopMinToStart = 1e9f, backMaxX = 0;
    rt.runSeconds(2.5);  // past the first pass of both
    // The loop starts on its first waypoint, so distances count only from here, when at speed 4 it
    // has gone about 10 of the square's 16 units. The 300 frames add about 20 units, enough to
    // come round.
    for (int i = 0; i < 300; ++i) {
        rt.runFrames(1);
        loopMinToStart = std::min(loopMinToStart, glm::length(loop->object().position() - square[0]));
        backMaxX = std::max(backMaxX, back->object().position().x);
    }
    EXPECT_TRUE(loop->moving());
    EXPECT_TRUE(back->moving());
    EXPECT_LT(loopMinToStart, 0.2f);  // came round to the first waypoint again
    // The line takes 2 seconds each way at speed 4, so sampling begins on the way back, near x =
    // 6. A maximum close to 8 therefore shows that the mover also turned at the start.
    EXPECT_GT(backMaxX, 7.8f);
    EXPECT_GE(back->object().position().x, -1e-3f);
}

TEST_F(MoverTest, StartsOnANamedPathFromData) {
    path("Patrol", {{0, 0, 0}, {5, 0, 0}});
    auto data = std::make_shared<TemplateData>();
    // The data gives the path only by name, so the mover has to find it in the registry, and the
    // text "pingpong" has to become the matching end mode.
    data->object = Json::parse(R"({"name": "Guard", "position": [0, 0, -3],
        "components": [{"type": "SplineMover", "path": "Patrol", "end": "pingpong", "speed": 5}]})");
    data->source = "test";
    Object* guard = rt.instantiate(data);
    ASSERT_NE(guard, nullptr);
    rt.runFrames(5);
    auto* m = guard->getComponent<SplineMover>();
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(m->moving());
    EXPECT_EQ(m->endMode, SplineMover::EndMode::PingPong);
    EXPECT_EQ(m->path(), WaypointPath::find("Patrol"));
}

TEST_F(MoverTest, SameInputsGiveTheSameRun) {
    // Each call builds the same scene in its own Runtime, so the two runs share no objects and a
    // difference would have to come from state outside them.
    auto run = [] {
        Runtime local;
        installMotion(local);
        Object* p = local.createObject("D");
        auto* wp = p->addComponent<WaypointPath>();
        std::vector<Object*> ws;
        for (int i = 0; i < 6; ++i) {
            ws.push_back(local.createObject("W"));
            ws.back()->setPosition(Vec3(float(i), 0, float(i * i) * 0.3f));
        }
        wp->create(ws, true);
        Object* o = local.createObject("R");
        auto* m = o->addComponent<SplineMover>();
        m->setPath(wp);
        std::vector<Vec3> trail;
        for (int f = 0; f < 90; ++f) {
            local.runFrames(1);
            trail.push_back(o->position());
        }
        return trail;
    };
    // The trails are compared with no tolerance: all 90 positions must be equal to the last bit of
    // rounding.
    EXPECT_EQ(run(), run());
}

}  // namespace
