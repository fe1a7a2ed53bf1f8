// Frames on demand under the deterministic clock: a still screen stops drawing, and what can
// change it (input, a routine's deadline, a system that moves, a change nobody foresaw, a
// pending settings commit) has the frame it changes drawn, while every frame still runs; a frame
// that is run but changes nothing (a deadline's, a routine's frame wait) is not drawn.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <vector>

#include "engine/core/FrameDemand.h"
#include "engine/core/Runtime.h"
#include "engine/store/SqliteSettings.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

/// Counts the frames that are drawn, and can pretend to move by itself.
struct DrawCounter : System {
    std::vector<long> drawnFrames;
    bool moving = false;
    double deadline = kNever;
    void onRender(Runtime& rt) override { drawnFrames.push_back(long(rt.time().frame)); }
    bool changing(const Runtime&) const override { return moving; }
    double nextDeadline(const Runtime&) const override { return deadline; }
};

/// Moves its object after a wait in game time, or on a frame of its own choosing.
struct Mover : Component {
    long moveOnFrame = -1;
    double movedAt = -1;
    Routine moveAfter(float seconds) {
        co_await WaitSeconds{seconds};
        movedAt = runtime().time().time;
        object().setLocalPosition(object().localPosition() + Vec3(1, 0, 0));
    }
    void update() override {
        if (long(runtime().time().frame) == moveOnFrame) object().setLocalPosition(Vec3(0, 0, 5));
    }
};

struct Still {
    Runtime rt;
    DrawCounter* counter;
    Mover* mover;
    Still() {
        rt.setRendering(true);
        counter = rt.addSystem(std::make_unique<DrawCounter>());
        mover = rt.createObject("M")->addComponent<Mover>();
        run(5);  // the start-up frames change the screen; then it is still
        counter->drawnFrames.clear();
    }
    /// Runs `n` frames on demand at 1/60 s; returns how many were drawn.
    int run(int n) {
        int drawn = 0;
        for (int i = 0; i < n; ++i) drawn += runFrameOnDemand(rt, Time::kHeadlessFrame);
        return drawn;
    }
    long frame() const { return long(rt.time().frame); }
};

}  // namespace

TEST(FramesOnDemand, AStillScreenStopsDrawingButEveryFrameRuns) {
    Still s;
    const long before = s.frame();
    EXPECT_FALSE(s.rt.frameDemand().changing);
    EXPECT_EQ(s.rt.frameDemand().deadline, kNever);
    EXPECT_EQ(s.run(120), 0);
    EXPECT_EQ(s.frame(), before + 120);
    EXPECT_NEAR(s.rt.time().time, double(s.frame()) * Time::kHeadlessFrame, 1e-9);
}

TEST(FramesOnDemand, ARoutineDeadlineIsDrawnOnTheFrameItFallsIn) {
    Still s;
    s.mover->startRoutine(s.mover->moveAfter(0.5f));
    const double due = s.rt.time().time + 0.5;
    const FrameDemand d = s.rt.frameDemand();
    EXPECT_FALSE(d.changing);
    EXPECT_DOUBLE_EQ(d.deadline, due);
    s.run(60);
    ASSERT_GT(s.mover->movedAt, 0.0);
    ASSERT_FALSE(s.counter->drawnFrames.empty());
    // The first drawn frame is the one the routine resumed in, and nothing before it was drawn.
    const long resumedFrame = long(std::lround(s.mover->movedAt / Time::kHeadlessFrame));
    EXPECT_EQ(s.counter->drawnFrames.front(), resumedFrame);
    EXPECT_GE(s.mover->movedAt + 1e-9, due);
    EXPECT_LT(s.mover->movedAt, due + Time::kHeadlessFrame);
}

TEST(FramesOnDemand, WhatWakesAStillScreen) {
    struct Case {
        const char* name;
        void (*wake)(Still&);
    };
    const Case cases[] = {
        {"a pointer press", [](Still& s) { s.rt.input().queue({PointerEvent::Kind::Press, Vec2(10, 10)}); }},
        {"typed text", [](Still& s) { s.rt.input().queueText("a"); }},
        {"a system that moves", [](Still& s) { s.counter->moving = true; }},
        {"a change between frames", [](Still& s) { s.mover->object().setLocalScale(Vec3(2.0f)); }},
        {"an object switched off", [](Still& s) { s.mover->object().setActive(false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Still s;
        ASSERT_EQ(s.run(3), 0);
        const long next = s.frame() + 1;
        c.wake(s);
        EXPECT_TRUE(s.rt.frameDemand().changing);
        s.run(1);
        ASSERT_FALSE(s.counter->drawnFrames.empty());
        EXPECT_EQ(s.counter->drawnFrames.front(), next);
    }
}

TEST(FramesOnDemand, ADeadlineRunsItsFrameWhichIsDrawnOnlyIfItChangesSomething) {
    Still s;
    s.counter->deadline = s.rt.time().time + 0.25;
    const FrameDemand d = s.rt.frameDemand();
    EXPECT_FALSE(d.changing);
    EXPECT_FALSE(d.awake);
    EXPECT_DOUBLE_EQ(d.deadline, s.counter->deadline);
    // A loop sleeps up to the deadline, not past it, and not at all once it is due.
    EXPECT_NEAR(d.idleSeconds(s.rt.time().time, 0.0), 0.1, 1e-12);
    EXPECT_NEAR(d.idleSeconds(s.rt.time().time, 0.0) + d.idleSeconds(s.rt.time().time + 0.2, 0.0), 0.15, 1e-12);
    EXPECT_EQ(d.idleSeconds(s.counter->deadline, 0.0), 0.0);
    // A deadline that changes nothing (a service's callback, a store commit) leaves its frame undrawn.
    s.run(30);
    EXPECT_TRUE(s.counter->drawnFrames.empty());
}

TEST(FramesOnDemand, ARoutineWaitingForFramesKeepsThePaceButDrawsOnlyWhatItChanges) {
    struct Poller : Component {
        int waits = 0;
        Routine poll(int frames) {
            for (; waits < frames; ++waits) co_await NextFrame{};
            object().setLocalPosition(Vec3(0, 3, 0));
        }
    };
    Still s;
    auto* poller = s.mover->object().addComponent<Poller>();
    s.run(3);  // the new component's start step
    s.counter->drawnFrames.clear();
    poller->startRoutine(poller->poll(10));
    for (int i = 0; i < 10; ++i) {
        const FrameDemand d = s.rt.frameDemand();
        EXPECT_FALSE(d.changing) << "frame " << i;
        EXPECT_TRUE(d.awake) << "frame " << i;
        EXPECT_EQ(d.idleSeconds(s.rt.time().time, 0.0), 0.0) << "frame " << i;
        s.run(1);
    }
    // The frame in which the routine moved its object is the one drawn.
    EXPECT_EQ(s.counter->drawnFrames.size(), 1u);
    EXPECT_EQ(s.mover->object().localPosition(), Vec3(0, 3, 0));
}

TEST(FramesOnDemand, AChangeMadeAfterTheFrameWasDrawnIsDrawnInTheNext) {
    struct Late : Component {
        Routine atEndOfFrame() {
            co_await EndOfFrame{};
            object().setLocalScale(Vec3(3.0f));
        }
    };
    Still s;
    auto* late = s.mover->object().addComponent<Late>();
    s.run(3);
    s.counter->drawnFrames.clear();
    late->startRoutine(late->atEndOfFrame());
    const long changedIn = s.frame() + 1;
    s.run(1);
    EXPECT_TRUE(s.counter->drawnFrames.empty());
    EXPECT_TRUE(s.rt.frameDemand().changing);
    s.run(5);
    EXPECT_EQ(s.counter->drawnFrames, (std::vector<long>{changedIn + 1}));
}

TEST(FramesOnDemand, AnUnforeseenChangeIsDrawnInItsOwnFrameAndTheScreenSettlesAgain) {
    Still s;
    s.mover->moveOnFrame = s.frame() + 7;
    const long f = s.mover->moveOnFrame;
    s.run(7);
    // Only the frame of the change is drawn. The two after it run at the frame rate (a mover that
    // steps at fixed steps leaves a frame without a step now and then, and must not stutter),
    // drawn only if they change something; then the screen is still and the loop may sleep.
    for (int i = 0; i < 2; ++i) {
        const FrameDemand d = s.rt.frameDemand();
        EXPECT_FALSE(d.changing);
        EXPECT_TRUE(d.awake);
        s.run(1);
    }
    EXPECT_FALSE(s.rt.frameDemand().awake);
    EXPECT_GT(s.rt.frameDemand().idleSeconds(s.rt.time().time, 0.0), 0.0);
    s.run(10);
    EXPECT_EQ(s.counter->drawnFrames, (std::vector<long>{f}));
}

TEST(FramesOnDemand, APendingSettingsCommitIsADeadlineAndIsMadeOnTime) {
    const fs::path dir = fs::temp_directory_path() / ("getaway-demand-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string path = (dir / "settings.db").string();
    {
        Still s;
        s.rt.log().setEcho(false);
        s.rt.setSettings(std::make_unique<SqliteSettings>(path, s.rt.log()));
        s.run(3);
        s.rt.settings().setInt("Level", 3);
        const FrameDemand d = s.rt.frameDemand();
        EXPECT_FALSE(d.changing);
        ASSERT_NE(d.deadline, kNever);
        EXPECT_GE(d.deadline + 1e-9, s.rt.time().time);
        // Sleeping to the deadline and running its frame commits the write.
        while (s.rt.time().time + 1e-9 < d.deadline) s.run(1);
        s.run(1);
        EXPECT_EQ(s.rt.frameDemand().deadline, kNever);
        Log log;
        log.setEcho(false);
        EXPECT_EQ(SqliteSettings(path, log).getInt("Level"), 3);
    }
    fs::remove_all(dir);
}

TEST(FramesOnDemand, IdleSecondsSleepUntilTheDeadlineButNoLongerThanTheLongestFrame) {
    struct Case {
        bool changing, awake;
        double deadline, now, since, expected;
    };
    const Case cases[] = {
        {true, false, kNever, 1.0, 0.0, 0.0},     // something changes: no sleep
        {false, true, kNever, 1.0, 0.0, 0.0},     // the next frame runs at the frame rate
        {false, false, kNever, 1.0, 0.0, kMaxIdleFrameGap},
        {false, false, kNever, 1.0, 0.03, kMaxIdleFrameGap - 0.03},
        {false, false, 1.05, 1.0, 0.0, 0.05},     // wakes for the deadline
        {false, false, 1.05, 1.0, 0.02, 0.03},
        {false, false, 1.0, 1.0, 0.0, 0.0},       // due now
        {false, false, 0.5, 1.0, 0.0, 0.0},       // overdue
        {false, false, kNever, 1.0, 0.5, 0.0},    // the longest frame has passed already
    };
    for (const Case& c : cases) {
        const FrameDemand d{c.changing, c.awake, c.deadline};
        EXPECT_NEAR(d.idleSeconds(c.now, c.since), c.expected, 1e-12)
            << c.changing << " " << c.awake << " " << c.deadline << " " << c.now << " " << c.since;
    }
}
