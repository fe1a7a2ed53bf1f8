/*
 * Checks how canvas units become screen pixels: the scale chosen for a window and its safe area,
 * then anchors, pivots, margins, parent scale, landscape blocks and the minimum size of buttons.
 * The fixtures build a scene and read screenRect from it. Tests that change the window, the insets
 * or a scale read the rectangles again without running a frame, so the layout must follow such a
 * change at once.
 */
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiRect.h"

namespace {

using engine::Rect;
using engine::Vec2;

// The scale is the smaller of safe width / 1080 and safe height / 1920, so the whole reference
// area fits. For 1920 x 1080 that is min(1.78, 0.5625) = 0.5625. The canvas then covers the whole
// safe area, not just the fitted part: with insets of 90 and 60 on a height of 2340 it runs from
// 90 to 2280.
TEST(CanvasScaling, FitsTheReferenceAreaInTheSafeAreaAndFillsTheRest) {
    engine::Canvas c;
    struct Case {
        const char* what;
        Vec2 screen;
        engine::Vec4 insets;  // left, top, right, bottom
        float ppu;
        Rect rect;
    } cases[] = {
        {"the reference shape", {540, 960}, {0, 0, 0, 0}, 0.5f, {{0, 0}, {540, 960}}},
        {"a taller phone: the canvas grows down", {1080, 2400}, {0, 0, 0, 0}, 1.0f, {{0, 0}, {1080, 2400}}},
        {"landscape: the canvas widens to the window", {1920, 1080}, {0, 0, 0, 0}, 0.5625f, {{0, 0}, {1920, 1080}}},
        {"a notch and a home bar", {1080, 2340}, {0, 90, 0, 60}, 1.0f, {{0, 90}, {1080, 2280}}},
        {"insets that would leave no room are ignored", {540, 960}, {300, 0, 300, 0}, 0.5f, {{0, 0}, {540, 960}}},
        {"negative insets count as none", {540, 960}, {-20, -20, 0, 0}, 0.5f, {{0, 0}, {540, 960}}},
    };
    // In the case without room, the left and right insets add up to 600 on a 540-pixel window; a
    // canvas of negative width would follow, so the full window is used instead.
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        EXPECT_FLOAT_EQ(c.pixelsPerUnit(k.screen, k.insets), k.ppu);
        const Rect r = c.screenRect(k.screen, k.insets);
        EXPECT_NEAR(r.min.x, k.rect.min.x, 1e-3f);
        EXPECT_NEAR(r.min.y, k.rect.min.y, 1e-3f);
        EXPECT_NEAR(r.max.x, k.rect.max.x, 1e-3f);
        EXPECT_NEAR(r.max.y, k.rect.max.y, 1e-3f);
    }
}

// Title is a child of Popup and so is anchored to the popup's rectangle, not to the canvas. Popup
// gives no anchor or pivot, which leaves it centred.
const char* kLayout = R"({"objects": [
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "TopLeft", "components": [{"type": "UiRect", "anchor": [0, 0], "pivot": [0, 0], "position": [20, 40], "size": [200, 100]}]},
    {"name": "BottomRight", "components": [{"type": "UiRect", "anchor": [1, 1], "pivot": [1, 1], "size": [200, 100]}]},
    {"name": "Inset", "components": [{"type": "UiRect", "stretch": true, "margin": [100, 200, 100, 200]}]},
    {"name": "Popup", "components": [{"type": "UiRect", "size": [800, 600]}], "children": [
      {"name": "Title", "components": [{"type": "UiRect", "anchor": [0.5, 0], "pivot": [0.5, 0], "position": [0, 40], "size": [600, 100]}]}
    ]}
  ]}
]})";

class LayoutTest : public uitest::UiFixture {
protected:
    void SetUp() override { build(kLayout); }
    Rect rectOf(const std::string& name) { return obj(name).getComponent<engine::UiRect>()->screenRect(); }
};

TEST_F(LayoutTest, AnchorsPivotsAndOffsetsInCanvasUnitsYDown) {
    // The anchor picks a point in the parent, the position is added to it, and the pivot says
    // which point of the rectangle lands there. TopLeft: (20, 40) units are (10, 20) pixels, and
    // 200 x 100 units add 100 x 50.
    EXPECT_EQ(rectOf("TopLeft"), (Rect{{10, 20}, {110, 70}}));
    EXPECT_EQ(rectOf("BottomRight"), (Rect{{440, 910}, {540, 960}}));
    EXPECT_EQ(rectOf("Inset"), (Rect{{50, 100}, {490, 860}}));
    // layoutSize stays in canvas units: the margins of 100 left and right and 200 above and below
    // leave 1080 - 200 = 880 by 1920 - 400 = 1520.
    EXPECT_EQ(obj("Inset").getComponent<engine::UiRect>()->layoutSize(), Vec2(880, 1520));
    EXPECT_EQ(rectOf("Popup"), (Rect{{70, 330}, {470, 630}}));
    // The popup's top edge is at 330 and its middle at x = 270; 40 units down gives 350, and a
    // width of 300 pixels gives 120 to 420.
    EXPECT_EQ(rectOf("Title"), (Rect{{120, 350}, {420, 400}}));
}

TEST_F(LayoutTest, LocalScaleScalesAboutThePivotAndChildrenFollow) {
    obj("Popup").setLocalScale(engine::Vec3(0.5f));
    // The popup shrinks from 400 x 300 to 200 x 150 pixels about its centre, (270, 480), so its
    // top edge moves from 330 to 405.
    EXPECT_EQ(rectOf("Popup"), (Rect{{170, 405}, {370, 555}}));
    // The title sits 40 units below the popup's top edge: 10 pixels at this scale.
    EXPECT_EQ(rectOf("Title"), (Rect{{195, 415}, {345, 440}}));
    EXPECT_EQ(obj("Title").getComponent<engine::UiRect>()->layoutSize(), Vec2(600, 100)) << "layout ignores scale";

    // A scale of zero must give empty rectangles, for children too, and an empty rectangle must
    // not take a hit at the very point it has shrunk to.
    obj("Popup").setLocalScale(engine::Vec3(0.0f));
    EXPECT_TRUE(rectOf("Title").empty());
    EXPECT_EQ(ui->hitTest({270, 480}), nullptr);
}

TEST_F(LayoutTest, TheLayoutFollowsTheWindowSize) {
    static_cast<engine::HeadlessPlatform&>(rt.platform()).setScreenSize({1080, 1920});
    // At 1080 x 1920 a unit is one pixel, so 200 x 100 units take 200 x 100 pixels in the corner.
    EXPECT_EQ(rectOf("BottomRight"), (Rect{{880, 1820}, {1080, 1920}}));
}

TEST_F(LayoutTest, ObjectsOffTheCanvasHaveNoRect) {
    engine::Object* loose = rt.createObject("Loose");
    EXPECT_TRUE(loose->addComponent<engine::UiRect>()->screenRect().empty());
    // (-1, -1) is the answer for an object with no place on the screen; tap reports the same case
    // by returning false.
    EXPECT_EQ(ui->centerOf(*loose), Vec2(-1.0f));
    EXPECT_FALSE(ui->tap(*loose));
}

TEST_F(LayoutTest, BadMarginIsReported) {
    // A margin needs four numbers, as in Inset above; two must give an error that names the field.
    build(R"({"objects": [{"name": "C2", "components": [{"type": "Canvas"}], "children": [
      {"name": "M", "components": [{"type": "UiRect", "stretch": true, "margin": [1, 2]}]}]}]})");
    EXPECT_TRUE(anyErrorContains("margin"));
}

// A canvas with a landscape area lays out in it on a window wider than tall, and each object with a
// landscape block is placed by that block there (a field the block leaves out keeps its portrait
// value); a canvas without one keeps its portrait layout on every window.
TEST_F(LayoutTest, ALandscapeCanvasPlacesItsObjectsByTheirLandscapeBlocksOnAWideWindow) {
    build(R"({"objects": [
      {"name": "Wide", "components": [{"type": "Canvas", "landscapeReferenceResolution": [1920, 1080]}], "children": [
        {"name": "Side", "components": [{"type": "UiRect", "anchor": [0.5, 0], "pivot": [0.5, 0], "position": [0, 100], "size": [600, 200],
                                         "landscape": {"anchor": [1, 0.5], "pivot": [1, 0.5], "position": [-50, 0]}}]},
        {"name": "Same", "components": [{"type": "UiRect", "anchor": [0, 0], "pivot": [0, 0], "size": [100, 100]}]}
      ]},
      {"name": "Tall", "components": [{"type": "Canvas"}], "children": [
        {"name": "Kept", "components": [{"type": "UiRect", "anchor": [0, 0], "pivot": [0, 0], "size": [100, 100],
                                         "landscape": {"size": [300, 300]}}]}
      ]}
    ]})");
    auto& screen = static_cast<engine::HeadlessPlatform&>(rt.platform());
    struct Case {
        const char* what;
        Vec2 window;
        Rect side, same, kept;
    } cases[] = {
        // 540 x 960 portrait: 0.5 px a unit on both canvases.
        {"portrait", {540, 960}, {{120, 50}, {420, 150}}, {{0, 0}, {50, 50}}, {{0, 0}, {50, 50}}},
        // 844 x 390: the wide canvas fits 1920 x 1080 (390 / 1080 px a unit), the tall one 1080 x 1920.
        {"a phone held sideways", {844, 390},
         {{844 - 650 * 390.0f / 1080, 195 - 100 * 390.0f / 1080}, {844 - 50 * 390.0f / 1080, 195 + 100 * 390.0f / 1080}},
         {{0, 0}, {100 * 390.0f / 1080, 100 * 390.0f / 1080}},
         {{0, 0}, {100 * 390.0f / 1920, 100 * 390.0f / 1920}}},
    };
    // Sideways, Side takes its anchor, pivot and position from the landscape block but keeps its
    // portrait size of 600 x 200. Its right edge is 50 units in from the window's, its left edge
    // 650. Kept has a landscape size of 300, but its canvas has no landscape area, so the size
    // stays 100.
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        screen.setScreenSize(k.window);
        // The first element spells out std::pair so that the list has a type; the braced elements
        // after it are converted to that type.
        for (const auto& [name, want] : {std::pair{"Side", k.side}, {"Same", k.same}, {"Kept", k.kept}}) {
            const Rect r = rectOf(name);
            EXPECT_NEAR(r.min.x, want.min.x, 0.01f) << name;
            EXPECT_NEAR(r.min.y, want.min.y, 0.01f) << name;
            EXPECT_NEAR(r.max.x, want.max.x, 0.01f) << name;
            EXPECT_NEAR(r.max.y, want.max.y, 0.01f) << name;
        }
    }
}

// Three ways to get a block wrong: an array in place of an object, an unknown key, and a negative
// size. Each error must contain a word that leads the scene's author to the mistake.
TEST_F(LayoutTest, BadLandscapeBlocksAreReported) {
    struct Case {
        const char* json;
        const char* says;
    } cases[] = {
        {R"({"type": "UiRect", "landscape": [1, 2]})", "landscape"},
        {R"({"type": "UiRect", "landscape": {"sise": [1, 2]}})", "sise"},
        {R"({"type": "UiRect", "landscape": {"size": [-1, 2]}})", "negative"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.json);
        build(std::string(R"({"objects": [{"name": "C3", "components": [{"type": "Canvas"}], "children": [{"name": "L", "components": [)") +
              k.json + "]}]}]}");
        EXPECT_TRUE(anyErrorContains(k.says));
    }
}

}  // namespace

// Tiny and Dot have the same rectangle and differ only in the Button component, so any difference
// in their screen size comes from the button.
const char* kSmallControls = R"({"objects": [
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Tiny", "components": [{"type": "UiRect", "anchor": [0, 0], "pivot": [0, 0], "position": [20, 20], "size": [40, 40]},
                                   {"type": "Button"}]},
    {"name": "Dot", "components": [{"type": "UiRect", "anchor": [0, 0], "pivot": [0, 0], "position": [20, 20], "size": [40, 40]}]},
    {"name": "Wide", "components": [{"type": "UiRect", "anchor": [0.5, 0.5], "size": [400, 40]}, {"type": "Button"}]}
  ]}
]})";

class SmallControlsTest : public uitest::UiFixture {
protected:
    void SetUp() override { build(kSmallControls); }
    Rect rectOf(const std::string& name) { return obj(name).getComponent<engine::UiRect>()->screenRect(); }
};

TEST_F(SmallControlsTest, ButtonsKeepTheMinimumTouchSizeAboutTheirPivotAndOtherRectsDoNot) {
    // 40 units are 20 pixels on a 540 x 960 window: a button grows to 44 pixels, a plain rect stays.
    EXPECT_EQ(rectOf("Tiny"), (Rect{{10, 10}, {54, 54}}));
    EXPECT_EQ(rectOf("Dot"), (Rect{{10, 10}, {30, 30}}));
    // Only the short side grows; the centred pivot keeps the button centred.
    EXPECT_EQ(rectOf("Wide"), (Rect{{170, 458}, {370, 502}}));
    // (50, 50) is outside the 20-pixel square that was asked for, which ends at 30, and inside the
    // grown one, which ends at 54.
    EXPECT_EQ(ui->hitTest({50, 50}), &obj("Tiny")) << "the grown area takes the touch";
}

TEST_F(SmallControlsTest, EdgeAnchoredControlsMoveInsideTheSafeArea) {
    static_cast<engine::HeadlessPlatform&>(rt.platform()).setSafeAreaInsets({0, 100, 0, 0});
    // The canvas is 540 x 860 pixels below the notch: 0.4479 pixels a unit, scaled by height.
    const Rect r = rectOf("Dot");
    // The canvas starts at y = 100, and the 20-unit position adds 20 * 0.4479, about 9 pixels, so
    // Dot's top edge is near 109.
    EXPECT_NEAR(r.min.y, 100 + 20 * (860.0f / 1920.0f), 1e-3f);
    EXPECT_GE(rectOf("Tiny").min.y, 100.0f);
}
