/*
 * Checks the box filter that halves an image for its next mipmap level, using small images whose
 * averages can be worked out by hand.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/render/Mipmaps.h"

namespace {

TEST(Mipmaps, EachTexelOfTheNextLevelAveragesTheBlockItCovers) {
    struct Case {
        const char* what;
        int width, height, channels;
        std::vector<uint8_t> pixels;
        int nextWidth, nextHeight;
        std::vector<uint8_t> next;
    } cases[] = {
        {"2x2 blocks, rows top to bottom", 4, 2, 1, {0, 255, 10, 20, 255, 0, 30, 40}, 2, 1, {128, 25}},
        {"a quarter rounds down", 2, 2, 1, {0, 1, 1, 1}, 1, 1, {1}},
        {"a half rounds up", 2, 2, 1, {0, 0, 1, 1}, 1, 1, {1}},
        {"channels stay apart", 2, 2, 4, {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255}, 1, 1,
         {128, 128, 128, 255}},
        {"an odd last column joins the block before it", 3, 1, 1, {0, 30, 60}, 1, 1, {30}},
        {"a side of one texel stays one", 1, 4, 1, {0, 100, 200, 40}, 1, 2, {50, 120}},
    };
    // In the first case the left block is (0 + 255 + 255 + 0) / 4 = 127.5, which rounds to 128,
    // and the right one is 25. With three columns, one texel takes all of them: (0 + 30 + 60) / 3
    // = 30.
    for (const Case& c : cases) {
        std::vector<uint8_t> out;
        engine::downsampleBox(c.pixels.data(), c.width, c.height, c.channels, out);
        EXPECT_EQ(out, c.next) << c.what;
        EXPECT_EQ(out.size(), size_t(c.nextWidth * c.nextHeight * c.channels)) << c.what;
    }
}

}  // namespace
