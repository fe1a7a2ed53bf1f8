/*
 * Checks that an atlas baked for a few chosen glyphs is a drop-in for the full one at small,
 * middle and large sizes. Each glyph is looked up in both atlases and compared by size, offsets,
 * position modulo 4 and pixels, since the two pack their glyphs at different places. The last test
 * covers an empty request and the range of code points that can be baked.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/ui/Font.h"

namespace {

// The menu's title and a Latin-1 letter, with a repeat and a space.
const std::vector<uint32_t> kSome = {'G', 'e', 't', 'a', 'w', 'a', 'y', ' ', 0xE9};

TEST(GlyphAtlas, SomeGlyphsAreDrawnAsTheFullAtlasDrawsThem) {
    auto font = engine::Font::load(engine::kDefaultBoldFontPath);
    ASSERT_NE(font, nullptr);
    for (float px : {16.0f, 56.0f, 128.0f}) {
        const engine::GlyphAtlas full = font->bake(px);
        const engine::GlyphAtlas some = font->bakeGlyphs(px, kSome);
        // kSome has nine entries, but the repeated 'a' is baked once, which leaves eight glyphs;
        // the space counts as one.
        ASSERT_EQ(some.glyphs.size(), 8u) << px;
        EXPECT_EQ(some.find('b'), nullptr) << "not asked for";
        // The small atlas may take at most an eighth of the full one's area.
        EXPECT_LE(size_t(some.width) * size_t(some.height) * 8, size_t(full.width) * size_t(full.height)) << px;
        EXPECT_GE(some.width, some.height);
        EXPECT_FLOAT_EQ(some.ascent, full.ascent);
        for (const engine::AtlasGlyph& g : some.glyphs) {
            const engine::AtlasGlyph* f = full.find(g.codepoint);
            ASSERT_NE(f, nullptr);
            EXPECT_EQ(g.x1 - g.x0, f->x1 - f->x0) << g.codepoint;
            EXPECT_EQ(g.y1 - g.y0, f->y1 - f->y0) << g.codepoint;
            // The same place modulo 4 texels: the two smaller mip levels average the same texels.
            EXPECT_EQ(g.x0 % 4, f->x0 % 4) << g.codepoint;
            EXPECT_EQ(g.y0 % 4, f->y0 % 4) << g.codepoint;
            EXPECT_FLOAT_EQ(g.xoff, f->xoff);
            EXPECT_FLOAT_EQ(g.yoff2, f->yoff2);
            EXPECT_FLOAT_EQ(g.advance, f->advance);
            // The atlases may differ in width, so their rows have different strides and the glyphs
            // can only be compared row by row, each from its own x0 and y0.
            for (int y = 0; y < g.y1 - g.y0; ++y) {
                const uint8_t* a = some.pixels.data() + size_t(g.y0 + y) * size_t(some.width) + size_t(g.x0);
                const uint8_t* b = full.pixels.data() + size_t(f->y0 + y) * size_t(full.width) + size_t(f->x0);
                EXPECT_EQ(std::memcmp(a, b, size_t(g.x1 - g.x0)), 0) << "row " << y << " of " << g.codepoint;
            }
        }
    }
}

TEST(GlyphAtlas, NoGlyphsGiveAnEmptyAtlasThatStillHasTheMetrics) {
    auto font = engine::Font::load(engine::kDefaultFontPath);
    ASSERT_NE(font, nullptr);
    // Asking for nothing is valid: the pixels are empty, but a caller can still read the size and
    // ascent needed to place lines.
    const engine::GlyphAtlas none = font->bakeGlyphs(24, {});
    EXPECT_EQ(none.width, 0);
    EXPECT_TRUE(none.pixels.empty());
    EXPECT_FLOAT_EQ(none.pixelHeight, 24.0f);
    EXPECT_FLOAT_EQ(none.ascent, font->ascent(24));
    EXPECT_TRUE(engine::Font::inBakedRange('A') && engine::Font::inBakedRange(0xE9) && engine::Font::inBakedRange(0xFFFD));
    // Control characters, here newline and 0x7F, are outside the range, as is 0x4E00.
    EXPECT_FALSE(engine::Font::inBakedRange('\n') || engine::Font::inBakedRange(0x7F) || engine::Font::inBakedRange(0x4E00));
}

}  // namespace
