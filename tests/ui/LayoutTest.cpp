#include <gtest/gtest.h>

#include "UiFixture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiRect.h"

namespace {

using engine::Rect;
using engine::Vec2;

TEST(CanvasScaling, FitsTheReferenceAreaAndLetterboxesWideWindows) {
    engine::Canvas c;
    struct Case {
        Vec2 screen;
        float ppu;
        Rect rect;
    } cases[] = {
        {{540, 960}, 0.5f, {{0, 0}, {540, 960}}},            // the reference shape
        {{1080, 2400}, 1.0f, {{0, 0}, {1080, 2400}}},        // a taller phone: the canvas grows down
        {{1920, 1080}, 0.5625f, {{656.25f, 0}, {1263.75f, 1080}}},  // landscape: centred, bars at the sides
    };
    for (const Case& k : cases) {
        EXPECT_FLOAT_EQ(c.pixelsPerUnit(k.screen), k.ppu);
        const Rect r = c.screenRect(k.screen);
        EXPECT_NEAR(r.min.x, k.rect.min.x, 1e-3f);
        EXPECT_NEAR(r.max.x, k.rect.max.x, 1e-3f);
        EXPECT_NEAR(r.max.y, k.rect.max.y, 1e-3f);
    }
}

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
    EXPECT_EQ(rectOf("TopLeft"), (Rect{{10, 20}, {110, 70}}));
    EXPECT_EQ(rectOf("BottomRight"), (Rect{{440, 910}, {540, 960}}));
    EXPECT_EQ(rectOf("Inset"), (Rect{{50, 100}, {490, 860}}));
    EXPECT_EQ(obj("Inset").getComponent<engine::UiRect>()->layoutSize(), Vec2(880, 1520));
    EXPECT_EQ(rectOf("Popup"), (Rect{{70, 330}, {470, 630}}));
    EXPECT_EQ(rectOf("Title"), (Rect{{120, 350}, {420, 400}}));
}

TEST_F(LayoutTest, LocalScaleScalesAboutThePivotAndChildrenFollow) {
    obj("Popup").setLocalScale(engine::Vec3(0.5f));
    EXPECT_EQ(rectOf("Popup"), (Rect{{170, 405}, {370, 555}}));
    // The title sits 40 units below the popup's top edge: 10 pixels at this scale.
    EXPECT_EQ(rectOf("Title"), (Rect{{195, 415}, {345, 440}}));
    EXPECT_EQ(obj("Title").getComponent<engine::UiRect>()->layoutSize(), Vec2(600, 100)) << "layout ignores scale";

    obj("Popup").setLocalScale(engine::Vec3(0.0f));
    EXPECT_TRUE(rectOf("Title").empty());
    EXPECT_EQ(ui->hitTest({270, 480}), nullptr);
}

TEST_F(LayoutTest, TheLayoutFollowsTheWindowSize) {
    static_cast<engine::HeadlessPlatform&>(rt.platform()).setScreenSize({1080, 1920});
    EXPECT_EQ(rectOf("BottomRight"), (Rect{{880, 1820}, {1080, 1920}}));
}

TEST_F(LayoutTest, ObjectsOffTheCanvasHaveNoRect) {
    engine::Object* loose = rt.createObject("Loose");
    EXPECT_TRUE(loose->addComponent<engine::UiRect>()->screenRect().empty());
    EXPECT_EQ(ui->centerOf(*loose), Vec2(-1.0f));
    EXPECT_FALSE(ui->tap(*loose));
}

TEST_F(LayoutTest, BadMarginIsReported) {
    build(R"({"objects": [{"name": "C2", "components": [{"type": "Canvas"}], "children": [
      {"name": "M", "components": [{"type": "UiRect", "stretch": true, "margin": [1, 2]}]}]}]})");
    EXPECT_TRUE(anyErrorContains("margin"));
}

}  // namespace
