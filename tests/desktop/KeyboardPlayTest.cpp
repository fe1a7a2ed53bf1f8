// The first level played without a mouse: the arrow keys bring the cursor onto the start pad's
// path, Space held while Up is held draws the path into the bay, and one more Space sends the
// runner, who parks and wins the level.
#include "engine/graphics/Camera.h"
#include "tests/shell/AppRoad.h"

using KeyboardPlay = AppRoad;
using Direction = engine::PadPointer::Direction;

namespace {

engine::Vec2 onScreen(engine::Runtime& rt, engine::Vec3 world) {
    engine::Camera* camera = engine::Camera::main(rt);
    EXPECT_NE(camera, nullptr);
    const engine::Vec3 s = camera ? camera->worldToScreenPoint(world) : engine::Vec3(0.0f);
    return engine::Vec2(s.x, s.y);
}

}  // namespace

TEST_F(KeyboardPlay, ArrowsDrawThePathAndSpaceSendsTheRunnerToAWin) {
    reachMenu();
    click("StartButton");
    ASSERT_TRUE(runUntilScene("Game", 600));
    rt().runSeconds(0.5);
    engine::PadPointer& pad = rt().padPointer();

    // The start pad of the first level is at the yard's near end, the bay straight ahead of it.
    const engine::Vec2 start = onScreen(rt(), {0.0f, 0.0f, -6.0f});
    const engine::Vec2 bay = onScreen(rt(), {0.0f, 0.0f, 4.0f});
    ASSERT_LT(bay.y, start.y);
    // The cursor is wherever the mouse left it; the keys bring it over the start pad.
    pad.follow(engine::Vec2(start.x, start.y + 150.0f));
    pad.setDirection(Direction::Up, true);
    for (int i = 0; i < 600 && pad.cursor().y > start.y; ++i) rt().runFrames(1);
    pad.setDirection(Direction::Up, false);

    pad.setAction(true);
    rt().runFrames(1);
    pad.setDirection(Direction::Up, true);
    for (int i = 0; i < 600 && pad.cursor().y > bay.y; ++i) rt().runFrames(1);
    pad.setDirection(Direction::Up, false);
    pad.setAction(false);
    rt().runSeconds(0.2);

    pad.setAction(true);
    rt().runFrames(2);
    pad.setAction(false);
    EXPECT_TRUE(runUntilScene("GameWin", 20 * 60));
    EXPECT_EQ(rt().settings().getInt("Level", 0), 1);
}
