// The pointer steered by keys or a pad: the cursor moves at a steady pace, stays on the screen,
// and the action key makes the same press, moves and release a finger would.
#include <gtest/gtest.h>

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
