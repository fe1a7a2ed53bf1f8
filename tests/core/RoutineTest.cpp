// Routines: game-time waits, frame waits, end of frame, and their end with their object.
#include <gtest/gtest.h>

#include "Probe.h"
#include "engine/core/Runtime.h"

using namespace engine;

namespace {

struct Timed : Component {
    std::vector<std::pair<std::string, double>> marks;
    // Stamps the mark with the game time, which does not move within a frame, so marks made in one
    // frame carry equal times.
    void mark(const std::string& m) { marks.emplace_back(m, runtime().time().time); }
    Routine waits() {
        mark("begin");
        co_await WaitSeconds{2.0f};
        mark("after 2 s");
        co_await NextFrame{};
        mark("next frame");
        co_await EndOfFrame{};
        mark("end of frame");
    }
    // Never returns, so it ends only from outside. It ticks once when started and once more each
    // time it resumes.
    Routine forever() {
        for (;;) {
            mark("tick");
            co_await NextFrame{};
        }
    }
    void update() override { mark("update"); }
};

// Gives the time of the first mark with this name, or -1 if there is none yet.
double timeOf(const Timed& t, const std::string& m) {
    for (auto& [k, v] : t.marks)
        if (k == m) return v;
    return -1;
}

}  // namespace

TEST(Routines, WaitInGameTimeAndResumeAfterThePerFrameSteps) {
    Runtime rt;
    auto* t = rt.createObject("T")->addComponent<Timed>();
    rt.runFrames(1);
    t->marks.clear();
    const double t0 = rt.time().time;
    t->startRoutine(t->waits());
    ASSERT_EQ(t->marks.size(), 1u);  // runs up to its first wait at once
    rt.runSeconds(1.9);
    // 1.9 s falls short of the 2 s wait; the 0.2 s that follow bring it to 2.1 s and past it.
    EXPECT_EQ(timeOf(*t, "after 2 s"), -1);
    rt.runSeconds(0.2);
    // A wait can only end on a frame, so it may overshoot by up to one frame of 1/60 s; 1e-9
    // absorbs rounding.
    EXPECT_NEAR(timeOf(*t, "after 2 s") - t0, 2.0, 1.0 / 60 + 1e-9);
    rt.runFrames(2);
    EXPECT_GT(timeOf(*t, "next frame"), timeOf(*t, "after 2 s"));
    // Within a frame: per-frame step, then frame waits resume, then the end of the frame.
    std::vector<std::string> order;
    // Comparing doubles exactly works here because the marks of one frame copy the same clock
    // value.
    for (auto& [k, v] : t->marks)
        if (v == timeOf(*t, "next frame")) order.push_back(k);
    EXPECT_EQ(order, (std::vector<std::string>{"update", "next frame", "end of frame"}));
}

TEST(Routines, EndWhenTheirObjectIsDeactivatedOrDestroyed) {
    Runtime rt;
    Object* o = rt.createObject("T");
    auto* t = o->addComponent<Timed>();
    RoutineHandle h = t->startRoutine(t->forever());
    rt.runFrames(3);
    EXPECT_TRUE(h.running());
    o->setActive(false);
    // The routine ends inside setActive(false), before another frame runs, and activating the
    // object again does not revive it.
    EXPECT_FALSE(h.running());
    o->setActive(true);
    rt.runFrames(3);
    size_t after = 0;
    for (auto& m : t->marks) after += m.first == "tick";
    EXPECT_EQ(after, 4u);  // the first run at start and three frames, nothing after deactivation

    RoutineHandle h2 = t->startRoutine(t->forever());
    rt.destroy(o);
    rt.runFrames(2);
    EXPECT_FALSE(h2.running());
    EXPECT_EQ(rt.routineCount(), 0u);
}

TEST(Routines, StopThroughTheHandle) {
    Runtime rt;
    auto* t = rt.createObject("T")->addComponent<Timed>();
    RoutineHandle h = t->startRoutine(t->forever());
    rt.runFrames(2);
    h.stop();
    const size_t n = t->marks.size();
    rt.runFrames(2);
    size_t ticks = 0;
    // Counts from n on, so ticks made before stop() are left out; "update" marks still arrive and
    // are skipped.
    for (size_t i = n; i < t->marks.size(); ++i) ticks += t->marks[i].first == "tick";
    EXPECT_EQ(ticks, 0u);
}

TEST(Routines, HeadlessClockIsExactlyOneSixtiethPerFrame) {
    Runtime rt;
    rt.runFrames(60);
    EXPECT_DOUBLE_EQ(rt.time().deltaTime, 1.0 / 60.0);
    EXPECT_NEAR(rt.time().time, 1.0, 1e-9);
    EXPECT_NEAR(rt.time().fixedTime, 1.0, 1e-9);  // 50 fixed steps
}
