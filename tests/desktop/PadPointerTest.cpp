// The pointer steered by keys or a pad: the cursor moves at a steady pace, a tap one fixed step
// however the frames fall, it stays on the screen, and the action key makes the same press,
// moves and release a finger would, each of them even when they come between two frames.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Input.h"
#include "engine/core/PadPointer.h"

using engine::Input;
using engine::PadPointer;
using engine::PointerEvent;
using engine::Vec2;
using Direction = PadPointer::Direction;

namespace {

const Vec2 kScreen(540.0f, 960.0f);
constexpr double kFrame = 1.0 / 60.0;

struct Steps {
    PadPointer pad;
    Input input;
    /// Runs `frames` frames as the runtime does: the pad's events, then the frame's input.
    void run(int frames) {
        for (int i = 0; i < frames; ++i) {
            pad.step(input, kFrame, kScreen);
            input.beginFrame();
            pad.notice(input.pointerPosition());
        }
    }
};

}  // namespace

TEST(PadPointer, HeldArrowsMoveTheCursorHalfTheScreenHeightASecondAndNoFasterOnDiagonals) {
    Steps s;
    s.pad.follow(Vec2(100.0f, 800.0f));
    s.pad.setDirection(Direction::Up, true);
    s.run(30);
    EXPECT_NEAR(s.pad.cursor().y, 800.0f - 0.5f * 960.0f * 0.5f, 0.5f);
    EXPECT_NEAR(s.pad.cursor().x, 100.0f, 1e-3f);
    s.pad.setDirection(Direction::Right, true);
    s.run(2);  // Right's first step (its tap) is behind it
    const Vec2 before = s.pad.cursor();
    s.run(30);
    const Vec2 d = s.pad.cursor() - before;
    EXPECT_NEAR(std::hypot(d.x, d.y), 0.5f * 960.0f * 0.5f, 0.5f);
    EXPECT_TRUE(s.pad.takeMoved());
    EXPECT_FALSE(s.pad.takeMoved());
}

TEST(PadPointer, TheCursorStaysOnTheScreen) {
    Steps s;
    s.pad.setDirection(Direction::Left, true);
    s.pad.setDirection(Direction::Down, true);
    s.run(600);
    EXPECT_EQ(s.pad.cursor().x, 0.0f);
    EXPECT_EQ(s.pad.cursor().y, kScreen.y - 1.0f);
}

TEST(PadPointer, TheActionPressesMovesAndReleasesAtTheCursorLikeAFinger) {
    Steps s;
    s.pad.follow(Vec2(270.0f, 700.0f));
    s.run(1);
    s.pad.setAction(true);
    s.run(1);
    EXPECT_TRUE(s.input.pointerBegan());
    EXPECT_EQ(s.input.pointerPosition(), Vec2(270.0f, 700.0f));
    s.pad.setDirection(Direction::Up, true);
    s.run(20);
    EXPECT_TRUE(s.input.pointerHeld());
    EXPECT_LT(s.input.pointerPosition().y, 700.0f - 100.0f);
    EXPECT_EQ(s.input.pointerPosition(), s.pad.cursor());
    s.pad.setAction(false);
    s.run(1);
    EXPECT_TRUE(s.input.pointerEnded());
    EXPECT_FALSE(s.input.pointerHeld());
}

TEST(PadPointer, ARestingStickAndUnheldKeysMakeNoEvents) {
    Steps s;
    s.pad.setStick(Vec2(0.1f, -0.1f));  // inside the dead zone
    s.run(30);
    EXPECT_FALSE(s.input.hasQueued());
    EXPECT_FALSE(s.pad.takeMoved());
    s.pad.setStick(Vec2(1.0f, 0.0f));
    s.run(1);
    EXPECT_TRUE(s.pad.takeMoved());
    EXPECT_FALSE(s.input.pointerHeld()) << "moving the cursor alone presses nothing";
}

TEST(PadPointer, TheCursorContinuesFromWhereTheMouseOrAScriptLeftThePointer) {
    Steps s;
    s.input.queue({PointerEvent::Kind::Move, Vec2(50.0f, 60.0f)});
    s.run(1);
    EXPECT_EQ(s.pad.cursor(), Vec2(50.0f, 60.0f));
}

TEST(PadPointer, ATapIsOneFixedStepWhateverTheFramesAroundIt) {
    const float step = PadPointer::tapStep(kScreen);
    EXPECT_GT(step, 8.0f);
    // Frames of 1/120 s, 1/60 s, and one after the loop slept half a second; the key goes up
    // before the next frame, or stays down for a frame, or (short frames) for two.
    for (const double dt : {1.0 / 120.0, kFrame, 0.5}) {
        for (const int framesDown : {0, 1, 2}) {
            if (dt > kFrame && framesDown == 2) continue;  // a second held, not a tap
            PadPointer pad;
            Input input;
            pad.follow(Vec2(100.0f, 500.0f));
            pad.setDirection(Direction::Right, true);
            for (int i = 0; i < framesDown; ++i) pad.step(input, dt, kScreen);
            pad.setDirection(Direction::Right, false);
            pad.step(input, dt, kScreen);
            pad.step(input, dt, kScreen);
            EXPECT_NEAR(pad.cursor().x, 100.0f + step, 0.01f) << "dt " << dt << ", " << framesDown << " frames down";
            EXPECT_EQ(pad.cursor().y, 500.0f);
        }
    }
}

TEST(PadPointer, AHeldKeyMovesSteadilyFromTheMomentItWentDown) {
    Steps s;
    s.pad.follow(Vec2(20.0f, 500.0f));
    s.pad.setDirection(Direction::Right, true);
    float last = 20.0f;
    for (int frame = 1; frame <= 50; ++frame) {
        s.run(1);
        // Never behind a steady move nor ahead of it by more than the one step of the tap.
        const float steady = 0.5f * 960.0f * float(frame * kFrame);
        EXPECT_GE(s.pad.cursor().x, 20.0f + steady - 0.01f) << frame;
        EXPECT_LE(s.pad.cursor().x, 20.0f + std::max(steady, PadPointer::tapStep(kScreen)) + 0.01f) << frame;
        EXPECT_GE(s.pad.cursor().x, last);
        last = s.pad.cursor().x;
    }
}

TEST(PadPointer, EveryPressAndReleaseIsSentEvenBetweenTwoFrames) {
    Steps s;
    s.pad.follow(Vec2(270.0f, 700.0f));
    s.run(1);
    // A press and its release before the next frame: the press, then the release a frame later.
    s.pad.setAction(true);
    s.pad.setAction(false);
    EXPECT_TRUE(s.pad.steering()) << "a press still to send keeps frames coming";
    s.run(1);
    EXPECT_TRUE(s.input.pointerBegan());
    s.run(1);
    EXPECT_TRUE(s.input.pointerEnded());
    // A release and the next press between two frames (the path's end, then the next runner).
    s.pad.setAction(true);
    s.run(2);
    s.pad.setAction(false);
    s.pad.setAction(true);
    s.run(1);
    EXPECT_TRUE(s.input.pointerEnded());
    s.run(1);
    EXPECT_TRUE(s.input.pointerBegan());
}
