// Screen entrances and the win screen's confetti.
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "engine/ui/ConfettiBurst.h"
#include "engine/ui/Entrance.h"
#include "engine/ui/UiRect.h"

namespace {

using engine::Rect;
using engine::Vec2;

// Sizes below are expected in pixels: on the fixture's 540 x 960 window a canvas unit is half a
// pixel, so the 800 x 200 title ends at 400 x 100 and the 600 x 180 button at 300 x 90.
const char* kScreen = R"({"objects": [
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Title", "components": [{"type": "UiRect", "size": [800, 200]}, {"type": "Entrance", "from": 0.2}]},
    {"name": "Next", "components": [{"type": "UiRect", "position": [0, 400], "size": [600, 180]}, {"type": "Button"},
                                    {"type": "Entrance", "delay": 0.3, "from": 0.6, "ease": "outCubic"}]},
    {"name": "Confetti", "components": [{"type": "UiRect", "stretch": true},
                                        {"type": "ConfettiBurst", "count": 20, "delay": 0.1, "lifetime": 1.5}]}
  ]}
]})";

class EntranceTest : public uitest::UiFixture {
protected:
    void SetUp() override { build(kScreen); }
    Rect rectOf(const std::string& name) { return obj(name).getComponent<engine::UiRect>()->screenRect(); }
};

TEST_F(EntranceTest, ElementsGrowFromAFractionToTheirSizeInTurnAboutTheirCentre) {
    // The first frame has run: both start small.
    EXPECT_NEAR(rectOf("Title").size().x, 400 * 0.2f, 1.0f);
    EXPECT_NEAR(rectOf("Next").size().x, 300 * 0.6f, 1.0f);
    const Vec2 centre = (rectOf("Next").min + rectOf("Next").max) * 0.5f;
    // The confetti object stretches over the whole screen and comes later in the scene, yet the
    // tap must still reach the button.
    EXPECT_EQ(ui->hitTest(centre), &obj("Next")) << "a button entering takes taps at its centre";
    // 0.25 s is short of the button's 0.3 s delay, so it must still have its starting width, 300 *
    // 0.6 = 180 pixels.
    rt.runSeconds(0.25);
    EXPECT_GT(rectOf("Title").size().x, 400 * 0.8f) << "the title is nearly in";
    EXPECT_NEAR(rectOf("Next").size().x, 300 * 0.6f, 1.0f) << "the button waits for its delay";
    rt.runSeconds(1.0);
    EXPECT_EQ(rectOf("Title").size(), Vec2(400, 100));
    EXPECT_EQ(rectOf("Next").size(), Vec2(300, 90));
    // Growth from a corner would shift this point; an equal centre at 0.6 and at full size shows
    // that only the extent changes.
    EXPECT_EQ((rectOf("Next").min + rectOf("Next").max) * 0.5f, centre);
}

TEST_F(EntranceTest, ConfettiIsThrownUpFromTheBottomFallsAndIsGone) {
    auto* burst = obj("Confetti").getComponent<engine::ConfettiBurst>();
    EXPECT_EQ(burst->pieces(), 0u) << "waits for its delay";
    rt.runSeconds(0.15);
    ASSERT_EQ(burst->pieces(), 20u);
    EXPECT_EQ(obj("Confetti").children().size(), 20u);
    rt.runSeconds(0.3);
    // Screen y grows downwards, so the highest piece has the smallest min.y and the search starts
    // at the bottom edge.
    float highest = 960.0f;
    for (const engine::Object* piece : obj("Confetti").children())
        highest = std::min(highest, piece->getComponent<engine::UiRect>()->screenRect().min.y);
    EXPECT_LT(highest, 700.0f) << "thrown well up the screen";
    // The button ends at y = 725, so nothing but confetti could be hit at 900.
    EXPECT_EQ(ui->hitTest({270, 900}), nullptr) << "pieces take no touches";
    // This makes about 2.05 s in all, past the 0.1 s delay plus the 1.5 s lifetime; the piece
    // objects must go too, not just the count.
    rt.runSeconds(1.6);
    EXPECT_EQ(burst->pieces(), 0u);
    EXPECT_TRUE(obj("Confetti").children().empty());
}

}  // namespace
