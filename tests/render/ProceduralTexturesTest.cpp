/*
 * Checks the textures drawn in code: that each built-in name gives a patterned image of the
 * requested size, that the patterns tile, and that unknown names are refused. The tests go through
 * the list of built-in names, so a new texture is picked up by the size and seam checks. Two
 * helpers read single texels and measure the colour steps between neighbours.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "engine/render/ProceduralTextures.h"

using namespace engine;

namespace {

// Rows are stored one after another with four bytes per texel, channel 3 being alpha. Coordinates
// are not range-checked, so they must lie inside the image.
int texel(const TextureImage& img, int x, int y, int channel) {
    return img.rgba[(size_t(y) * img.width + x) * 4 + channel];
}

/// Largest colour step between neighbouring columns (or rows), inside the image and across its
/// wrapping edge.
void steps(const TextureImage& img, bool alongX, int& inside, int& acrossEdge) {
    inside = acrossEdge = 0;
    // The width serves for both axes, so the image must be square.
    const int n = img.width;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            for (int ch = 0; ch < 4; ++ch) {
                // The last column or row is paired with the first, as a repeating texture does,
                // and that step is recorded apart from the inner ones.
                const int next = (i + 1) % n;
                const int a = alongX ? texel(img, i, j, ch) : texel(img, j, i, ch);
                const int b = alongX ? texel(img, next, j, ch) : texel(img, j, next, ch);
                int& slot = next == 0 ? acrossEdge : inside;
                slot = std::max(slot, std::abs(a - b));
            }
}

}  // namespace

TEST(ProceduralTextures, EveryBuiltInNameIsDrawnAtTheAskedSize) {
    // The count is exact, so adding or removing a built-in texture means changing it here.
    ASSERT_EQ(builtinTextureNames().size(), 5u);
    for (std::string_view name : builtinTextureNames()) {
        SCOPED_TRACE(std::string(name));
        TextureImage img;
        ASSERT_TRUE(makeBuiltinTexture(name, img, 64));
        EXPECT_EQ(img.width, 64);
        EXPECT_EQ(img.height, 64);
        ASSERT_EQ(img.rgba.size(), size_t(64 * 64 * 4));
        // A pattern, not a flat fill.
        int lo = 255, hi = 0;
        for (size_t i = 0; i < img.rgba.size(); i += 4) {
            // Only the green channel is sampled; a range above 20 is enough to tell a pattern from
            // a flat fill.
            lo = std::min<int>(lo, img.rgba[i + 1]);
            hi = std::max<int>(hi, img.rgba[i + 1]);
        }
        EXPECT_GT(hi - lo, 20);
    }
}

TEST(ProceduralTextures, PatternsRepeatWithoutSeams) {
    for (std::string_view name : builtinTextureNames()) {
        SCOPED_TRACE(std::string(name));
        TextureImage img;
        ASSERT_TRUE(makeBuiltinTexture(name, img));
        int inside = 0, edge = 0;
        steps(img, true, inside, edge);
        // The edge is judged against the pattern's own largest step, with 2 levels to spare, so
        // hard-edged patterns pass while a seam sharper than anything inside fails.
        EXPECT_LE(edge, inside + 2) << "along u";
        // The arrow runs along a line and fades at the line's sides, so only u repeats.
        if (name == "arrow") continue;
        steps(img, false, inside, edge);
        EXPECT_LE(edge, inside + 2) << "along v";
    }
}

TEST(ProceduralTextures, ArrowFadesAtTheRibbonsSidesAndHazardKeepsItsColours) {
    TextureImage arrow;
    ASSERT_TRUE(makeBuiltinTexture("arrow", arrow));
    // Row 0 is one side of the ribbon and the middle row its centre line, so alpha must rise from
    // under half to full between them.
    EXPECT_LT(texel(arrow, 5, 0, 3), 128);
    EXPECT_EQ(texel(arrow, 5, arrow.height / 2, 3), 255);

    TextureImage hazard;
    ASSERT_TRUE(makeBuiltinTexture("hazard", hazard));
    // Scans one row for at least one texel of each colour. Blended texels between the stripes may
    // match neither test.
    bool yellow = false, dark = false;
    for (int x = 0; x < hazard.width; ++x) {
        const int r = texel(hazard, x, 10, 0), b = texel(hazard, x, 10, 2);
        yellow = yellow || (r > 230 && b < 60);
        dark = dark || (r < 50 && b < 60);
    }
    EXPECT_TRUE(yellow);
    EXPECT_TRUE(dark);
}

TEST(ProceduralTextures, UnknownNamesAreRefused) {
    TextureImage img;
    EXPECT_FALSE(makeBuiltinTexture("marble", img));
    EXPECT_FALSE(makeBuiltinTexture("", img));
    // Checked after both refusals, so a failed call must leave the image without pixels.
    EXPECT_TRUE(img.rgba.empty());
}
