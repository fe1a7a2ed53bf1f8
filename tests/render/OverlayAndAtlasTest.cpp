/*
 * Checks two pieces of screen layout arithmetic that need no window: where the ad overlay's card,
 * close button and banner go, and how a list's clip rectangle becomes a scissor box.
 */
#include <gtest/gtest.h>

#include "engine/render/AdOverlayLayout.h"
#include "engine/render/UiPainter.h"

using namespace engine;

TEST(AdOverlayLayout, CloseButtonSitsInTheCardAndTheBannerAtTheBottom) {
    const Vec2 screens[] = {{540, 960}, {1080, 1920}, {1920, 1080}, {360, 640}};
    for (Vec2 s : screens) {
        SCOPED_TRACE(std::to_string(int(s.x)) + "x" + std::to_string(int(s.y)));
        const AdOverlayLayout l = adOverlayLayout(s, 50);
        EXPECT_FALSE(l.card.empty());
        EXPECT_TRUE(l.card.contains(l.closeButton.min));
        // Steps one pixel in from the far corner, so the result does not depend on whether
        // contains() counts the edge itself.
        EXPECT_TRUE(l.card.contains(l.closeButton.max - 1.0f));
        EXPECT_GE(l.closeButton.width(), 40.0f);  // big enough for a finger
        EXPECT_FLOAT_EQ(l.banner.max.y, s.y);
        EXPECT_FLOAT_EQ(l.banner.width(), s.x);
        EXPECT_GE(l.banner.height(), 50.0f);
    }
    // The banner is 50 points of a 360-point-wide phone: 75 pixels on a 540-pixel screen.
    EXPECT_FLOAT_EQ(adOverlayLayout({540, 960}, 50).banner.height(), 75.0f);
    EXPECT_TRUE(adOverlayLayout({540, 960}, 0).banner.empty());
}

TEST(UiPainter, ListClipsBecomeScissorBoxesCountedFromTheBottom) {
    using Box = UiPainter::ScissorBox;
    // Clips count y from the top, boxes from the bottom: on a 960-high screen a lower edge at 685
    // becomes 960 - 685 = 275. Fractions widen outwards, so x from 10.5 to 100.5 covers pixels 10
    // to 101, a width of 91. Sizes stop at 0 and never go negative.
    struct Case {
        const char* what;
        engine::Vec2 min, max;
        Box box;
    } cases[] = {
        {"a list in the middle", {50, 225}, {490, 685}, {50, 275, 440, 460}},
        {"partly covered pixels are kept", {10.5f, 20.25f}, {100.5f, 40.75f}, {10, 919, 91, 21}},
        {"rows scrolled past the top stay on the screen", {0, -100}, {540, 100}, {0, 860, 540, 100}},
        {"a clip off the screen shows nothing", {600, 100}, {700, 200}, {540, 760, 0, 100}},
        {"an upside-down clip shows nothing", {200, 300}, {100, 200}, {200, 760, 0, 0}},
    };
    for (const Case& c : cases) EXPECT_EQ(UiPainter::scissorFor(c.min, c.max, {540, 960}), c.box) << c.what;
}
