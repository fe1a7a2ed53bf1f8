/*
 * Drives a GlyphAtlas through frames of glyph requests and checks what it rasterises, what it
 * evicts and which texels end up in its pages. Face and glyph numbers come from the shared shaper,
 * and the atlases are built on that same module's FontSet, so the numbers agree. Each test makes
 * its own atlas, so its counters start afresh, and calls beginFrame before its first request,
 * because the frame in which a glyph was last used decides whether it may be evicted.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "Samples.h"

namespace {

using engine::text::AtlasGlyph;
using engine::text::GlyphAtlas;

engine::text::FontSet& fonts() { return texttest::sharedText().fonts(); }

/// The glyph index of a character in the UI face.
uint32_t glyphOf(const char* s) { return texttest::sharedText().shaper().shape(s, 20).glyphs.at(0).glyph; }
// A glyph index means something only together with its face, so tests pass the two as a pair.
// Shaping at 20 pixels is enough for other sizes too, as the index does not depend on the size.
int uiFace(const char* s) { return texttest::sharedText().shaper().shape(s, 20).glyphs.at(0).face; }

/// The texels of a glyph's box, row by row.
std::vector<uint8_t> texels(const GlyphAtlas& atlas, const AtlasGlyph& g) {
    // Needs g.page >= 0: the -1 of a glyph with nothing to draw would turn into a huge index here.
    const GlyphAtlas::Page& p = atlas.pages()[size_t(g.page)];
    const size_t bpp = p.colour ? 4 : 1;
    std::vector<uint8_t> out;
    for (int y = 0; y < g.h; ++y) {
        // With a 64-texel-wide grey page and a box at x 3, y 2, the second row (y = 1) starts at
        // (2 + 1) * 64 + 3 = 195.
        const uint8_t* row = p.pixels.data() + (size_t(g.y + y) * size_t(p.width) + size_t(g.x)) * bpp;
        out.insert(out.end(), row, row + size_t(g.w) * bpp);
    }
    return out;
}

TEST(GlyphAtlas, AGlyphIsRasterisedOnceAndCoversItsBox) {
    GlyphAtlas atlas(fonts());
    atlas.beginFrame();
    const int face = uiFace("A");
    const AtlasGlyph* a = atlas.glyph(face, glyphOf("A"), 32);
    ASSERT_NE(a, nullptr);
    ASSERT_GE(a->page, 0);
    EXPECT_GT(a->w, 10);
    EXPECT_GT(a->h, 15);
    EXPECT_NEAR(a->top, float(a->h), 2.0f) << "a capital sits on the baseline";
    const std::vector<uint8_t> px = texels(atlas, *a);
    EXPECT_GT(*std::max_element(px.begin(), px.end()), 200) << "solid stems";
    const GlyphAtlas::Page& page = atlas.pages()[size_t(a->page)];
    EXPECT_LT(page.dirtyTop, page.dirtyBottom) << "the new rows wait for upload";
    atlas.markUploaded(a->page);
    // The dirty rows are a half-open range, so equal ends mean nothing waits for upload.
    EXPECT_EQ(atlas.pages()[0].dirtyTop, atlas.pages()[0].dirtyBottom);

    for (int frame = 0; frame < 3; ++frame) {
        atlas.beginFrame();
        EXPECT_EQ(atlas.glyph(face, glyphOf("A"), 32), a);
    }
    // Read before the request at size 33 below, which rasterises a second glyph.
    EXPECT_EQ(atlas.rasterised(), 1u);
    EXPECT_NE(atlas.glyph(face, glyphOf("A"), 33), a) << "each size is its own glyph";

    const AtlasGlyph* space = atlas.glyph(face, glyphOf(" "), 32);
    ASSERT_NE(space, nullptr);
    // A blank glyph is a valid entry with page -1; a null pointer instead means the atlas refused
    // the request.
    EXPECT_EQ(space->page, -1) << "nothing to draw";
}

TEST(GlyphAtlas, ColourEmojiAreScaledFromTheirStrikeToTheTextSize) {
    GlyphAtlas atlas(fonts());
    atlas.beginFrame();
    const auto& line = texttest::sharedText().shaper().shape("😀", 24);
    ASSERT_EQ(line.glyphs.size(), 1u);
    const AtlasGlyph* g = atlas.glyph(line.glyphs[0].face, line.glyphs[0].glyph, 24);
    ASSERT_NE(g, nullptr);
    ASSERT_GE(g->page, 0);
    EXPECT_TRUE(g->colour);
    EXPECT_TRUE(atlas.pages()[size_t(g->page)].colour);
    EXPECT_GE(g->h, 18);
    EXPECT_LE(g->h, 32) << "not the strike's 136 pixels";
    const std::vector<uint8_t> px = texels(atlas, *g);
    bool yellow = false;  // a smiling face is mostly yellow
    for (size_t i = 0; i + 3 < px.size(); i += 4)
        if (px[i] > 200 && px[i + 1] > 150 && px[i + 2] < 120 && px[i + 3] > 200) yellow = true;
    EXPECT_TRUE(yellow);
}

TEST(GlyphAtlas, PagesGrowToTheBoundThenTheLeastRecentlyUsedGlyphsGo) {
    // Two small pages: a few dozen glyphs fit, a long name list does not.
    const size_t bound = 2 * 64 * 64;
    GlyphAtlas atlas(fonts(), bound, 64);
    const int face = uiFace("a");
    // The temporary string lives until glyphOf returns, so its c_str() stays valid for the call.
    auto id = [&](char c) { return glyphOf(std::string(1, c).c_str()); };

    atlas.beginFrame();
    const AtlasGlyph* kept = atlas.glyph(face, id('W'), 20);
    ASSERT_NE(kept, nullptr);
    for (char c = 'a'; c <= 'z'; ++c) {
        atlas.beginFrame();
        atlas.glyph(face, id('W'), 20);  // used every frame: never the one to go
        ASSERT_NE(atlas.glyph(face, id(c), 20), nullptr) << c;
        EXPECT_LE(atlas.bytes(), bound);
    }
    EXPECT_EQ(atlas.pages().size(), 2u);
    EXPECT_GT(atlas.evictions(), 0u);
    EXPECT_EQ(atlas.glyph(face, id('W'), 20), kept);
    // W and the 26 small letters make 27; had W been evicted, drawing it again would have made 28.
    EXPECT_EQ(atlas.rasterised(), 27u);

    // Within one frame nothing it drew is taken back: asked for more than fits, the atlas
    // refuses the rest and the glyphs already placed keep their texels.
    atlas.beginFrame();
    // The texels are copied as soon as each glyph is placed, so a later glyph written over them
    // shows up in the comparison below.
    std::vector<std::pair<const AtlasGlyph*, std::vector<uint8_t>>> drawn;
    int refused = 0;
    for (char c = 'A'; c <= 'Z'; ++c) {
        const AtlasGlyph* g = atlas.glyph(face, id(c), 20);
        if (!g) {
            ++refused;
            continue;
        }
        if (g->page >= 0) drawn.emplace_back(g, texels(atlas, *g));
    }
    EXPECT_GT(refused, 0);
    for (const auto& [g, px] : drawn) EXPECT_EQ(texels(atlas, *g), px);
    EXPECT_LE(atlas.bytes(), bound);
}

}  // namespace
