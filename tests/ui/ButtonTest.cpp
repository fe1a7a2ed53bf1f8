/*
 * Sends pointer presses to a small menu built from JSON and checks which object takes each press
 * and which handlers run. Buttons name their target object, component and handler in the data, and
 * the Recorder on the Game object counts the calls that arrive. A tap is spread over two frames,
 * the press in the first and the release in the second, so the tests step frames between checks. A
 * press that the UI takes is hidden from the gameplay side of the input but stays visible as a raw
 * one.
 */
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Panel.h"
#include "engine/ui/UiRect.h"

namespace {

using engine::Vec2;

// A 540 x 960 window shows the canvas at half size: canvas units map to pixels / 2.
const char* kMenu = R"({"objects": [
  {"name": "Game", "components": [{"type": "Recorder"}]},
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Ok", "components": [
      {"type": "UiRect", "size": [400, 200]},
      {"type": "Button", "color": "#40a040",
       "onClick": [{"target": "Game", "component": "Recorder", "handler": "TouchOkie"}]}]},
    {"name": "Disabled", "components": [
      {"type": "UiRect", "anchor": [0.5, 1], "pivot": [0.5, 1], "size": [400, 200]},
      {"type": "Button", "interactable": false,
       "onClick": [{"target": "Game", "component": "Recorder", "handler": "TouchOkie"}]}]},
    {"name": "Ghost", "components": [
      {"type": "UiRect", "anchor": [0.5, 0], "pivot": [0.5, 0], "size": [1080, 300]},
      {"type": "Panel", "color": "#00000000"}]},
    {"name": "Modal", "active": false, "components": [{"type": "UiRect", "stretch": true}], "children": [
      {"name": "Dim", "components": [{"type": "UiRect", "stretch": true}, {"type": "Panel", "color": "#00000099"}]},
      {"name": "Close", "components": [
        {"type": "UiRect", "anchor": [0.5, 0.25], "size": [200, 200]},
        {"type": "Button", "onClick": [{"target": "Game", "component": "Recorder", "handler": "TouchClose"}]}]}
    ]}
  ]}
]})";

// Loads kMenu afresh for each test, so Recorder counts start from zero and changes to the scene do
// not carry over.
class ButtonTest : public uitest::UiFixture {
protected:
    void SetUp() override { build(kMenu); }
    uitest::Recorder& recorder() { return *obj("Game").getComponent<uitest::Recorder>(); }
    Vec2 okCentre() { return ui->centerOf(obj("Ok")); }
};

TEST_F(ButtonTest, PressAndReleaseCallsTheNamedHandlerAndIsNoGameplayPress) {
    // The middle of a 1080 x 1920 canvas is (540, 960), which is halved in this window.
    EXPECT_EQ(okCentre(), Vec2(270, 480));
    ASSERT_TRUE(ui->tap(obj("Ok")));
    rt.runFrames(1);
    EXPECT_TRUE(rt.input().rawBegan());
    EXPECT_FALSE(rt.input().pointerBegan()) << "the UI took the press";
    EXPECT_FALSE(rt.input().pointerHeld());
    EXPECT_EQ(recorder().okies, 0) << "a click fires on release, not on press";
    rt.runFrames(1);
    // The release of a press the UI took is kept from gameplay as well, or a game would see an end
    // without a beginning.
    EXPECT_FALSE(rt.input().pointerEnded());
    EXPECT_EQ(recorder().okies, 1);
    // Further frames without input show that one release gives one click.
    rt.runFrames(3);
    EXPECT_EQ(recorder().okies, 1);
}

TEST_F(ButtonTest, AHeldButtonShrinksAndDarkens) {
    auto* b = obj("Ok").getComponent<engine::Button>();
    press(okCentre());
    rt.runFrames(1);
    EXPECT_TRUE(b->pressed());
    ui->buildDrawList();
    const auto& cmds = ui->drawList().commands;
    ASSERT_EQ(cmds.size(), 2u);  // the two buttons; the transparent panel draws nothing
    const auto& r = cmds[0].rect;
    // 400 canvas units are 200 pixels here, and the held button is drawn at 95 % of that, 190
    // pixels.
    EXPECT_NEAR(r.max.x - r.min.x, 200.0f * 0.95f, 1e-3f);
    EXPECT_EQ(r.color, b->pressedColor);
    EXPECT_LT(b->pressedColor.g, b->color.g);
    release(okCentre());
    rt.runFrames(1);
    EXPECT_FALSE(b->pressed());
}

TEST_F(ButtonTest, ReleasingOutsideTheButtonDoesNotClick) {
    press(okCentre());
    rt.runFrames(1);
    move({10, 10});
    rt.runFrames(1);
    EXPECT_FALSE(obj("Ok").getComponent<engine::Button>()->pressed()) << "it looks released once the finger leaves";
    // The finger is still down until here; only where it is lifted decides whether the press
    // becomes a click.
    release({10, 10});
    rt.runFrames(1);
    EXPECT_EQ(recorder().okies, 0);
}

TEST_F(ButtonTest, APressThatBeganElsewhereDoesNotClickOnRelease) {
    press({10, 10});
    rt.runFrames(1);
    EXPECT_TRUE(rt.input().pointerBegan()) << "nothing of the UI is there: a gameplay press";
    move(okCentre());
    // The move and the release are both queued before any frame runs, so the button sees a release
    // over it without having taken the press.
    release(okCentre());
    rt.runFrames(2);
    EXPECT_EQ(recorder().okies, 0);
}

TEST_F(ButtonTest, ModalDimPanelBlocksTheButtonUnderIt) {
    obj("Modal").setActive(true);
    // A true result says the tap was sent, not that the button got it: the dim panel lies over it
    // here.
    ASSERT_TRUE(ui->tap(obj("Ok")));
    rt.runFrames(1);
    EXPECT_FALSE(rt.input().pointerBegan()) << "the dim panel takes the press";
    rt.runFrames(1);
    EXPECT_EQ(recorder().okies, 0);
    EXPECT_EQ(ui->hitTest(okCentre()), &obj("Dim"));

    // Close comes after Dim among the children of Modal, so it lies above the panel and gets its
    // own presses.
    ASSERT_TRUE(ui->tap(obj("Close")));
    rt.runFrames(2);
    EXPECT_EQ(recorder().closes, 1) << "controls on the popup itself still work";

    obj("Modal").setActive(false);
    ASSERT_TRUE(ui->tap(obj("Ok")));
    rt.runFrames(2);
    EXPECT_EQ(recorder().okies, 1);
}

TEST_F(ButtonTest, TransparentPanelsLetPressesThroughUnlessToldToBlock) {
    // Ghost is 1080 x 300 units at the top, so it covers the window down to y = 150; no button
    // reaches this point.
    const Vec2 top{270, 20};
    press(top);
    rt.runFrames(1);
    EXPECT_TRUE(rt.input().pointerBegan());
    // Ends the first press, so that the next one counts as a new beginning.
    release(top);
    rt.runFrames(1);

    obj("Ghost").getComponent<engine::Panel>()->setBlocksTouches(true);
    press(top);
    rt.runFrames(1);
    EXPECT_FALSE(rt.input().pointerBegan());
}

TEST_F(ButtonTest, ANonInteractableButtonTakesThePressButDoesNothing) {
    ASSERT_TRUE(ui->tap(obj("Disabled")));
    rt.runFrames(1);
    // The press is still taken, so a tap on a disabled button does not fall through to the game
    // behind it.
    EXPECT_FALSE(rt.input().pointerBegan());
    rt.runFrames(1);
    EXPECT_EQ(recorder().okies, 0);
}

TEST_F(ButtonTest, CodeListenersRunAfterTheDataHandlers) {
    auto* b = obj("Ok").getComponent<engine::Button>();
    // Tells three outcomes apart: -1 if the listener never ran, 0 if it ran before the data
    // handler, 1 if after. click() needs no frame to run them.
    int seenOkies = -1;
    b->addListener([&] { seenOkies = recorder().okies; });
    ASSERT_TRUE(ui->click(obj("Ok")));
    EXPECT_EQ(recorder().okies, 1);
    EXPECT_EQ(seenOkies, 1);
}

TEST_F(ButtonTest, AHigherCanvasIsOnTopWhateverTheSceneOrder) {
    // A canvas made after the menu's: its order, not its place in the scene, decides.
    engine::Object* overlay = rt.createObject("Overlay");
    overlay->addComponent<engine::Canvas>()->order = 10;
    engine::Object* cover = rt.createObject("Cover", overlay);
    cover->addComponent<engine::UiRect>()->stretch = true;
    cover->addComponent<engine::Panel>();
    EXPECT_EQ(ui->hitTest(okCentre()), cover);
    // Changing the order takes effect at the next hit test, with no frame run in between.
    overlay->getComponent<engine::Canvas>()->order = -1;
    EXPECT_EQ(ui->hitTest(okCentre()), &obj("Ok"));
}

// Loads no scene of its own, so that a test can collect the errors of the data it builds.
class ButtonDataTest : public uitest::UiFixture {};

TEST_F(ButtonDataTest, AnUnknownHandlerIsReportedAtLoadAndAtTheClick) {
    // Of the four actions only the second is complete and valid; the others have an unknown
    // handler, an unknown target, and no component or handler.
    build(R"({"objects": [
      {"name": "Game", "components": [{"type": "Recorder"}]},
      {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "B", "components": [{"type": "UiRect"},
          {"type": "Button", "onClick": [
            {"target": "Game", "component": "Recorder", "handler": "TouchNothing"},
            {"target": "Game", "component": "Recorder", "handler": "TouchOkie"},
            {"target": "Nowhere", "component": "Recorder", "handler": "TouchOkie"},
            {"target": "Game"}]}]}]}]})");
    EXPECT_TRUE(anyErrorContains("TouchNothing")) << "reported at load";
    EXPECT_TRUE(anyErrorContains("Nowhere"));
    // Actions are counted from zero, so this is the fourth one, which names only a target.
    EXPECT_TRUE(anyErrorContains("onClick[3]"));
    // Without this the load-time report would satisfy the check after the click.
    errors.clear();
    ui->click(obj("B"));
    EXPECT_EQ(obj("Game").getComponent<uitest::Recorder>()->okies, 1) << "the good action still runs";
    EXPECT_TRUE(anyErrorContains("TouchNothing"));
}

}  // namespace
