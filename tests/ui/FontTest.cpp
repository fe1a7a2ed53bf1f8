/*
 * Checks fonts from the file up to the draw list. The first tests load a face directly and compare
 * its metrics, baked atlas and line breaking with one another, so they hold no exact glyph widths.
 * The later ones build a label scene and inspect the commands that buildDrawList makes from it,
 * including what is left when the fonts cannot be loaded.
 */
#include <gtest/gtest.h>

#include <vector>

#include "UiFixture.h"
#include "engine/ui/Font.h"
#include "engine/ui/Text.h"

namespace {

TEST(FontMetrics, MeasuresAndBakesTheDefaultFace) {
    std::string error;
    auto font = engine::Font::load(engine::kDefaultFontPath, &error);
    ASSERT_NE(font, nullptr) << error;
    EXPECT_GT(font->ascent(48), 0.0f);
    EXPECT_LT(font->descent(48), 0.0f);
    // Ascent is positive and descent negative, measured from the baseline, so a line must be
    // taller than the ascent alone.
    EXPECT_GT(font->lineHeight(48), font->ascent(48));
    const float hello = font->measureLine("Hello", 48);
    EXPECT_GT(hello, 48.0f);
    // Widths scale with the font size: twice the size gives twice the width, within half a pixel.
    EXPECT_NEAR(font->measureLine("Hello", 96), 2 * hello, 0.5f);
    EXPECT_TRUE(font->hasGlyph(0xE9));

    const engine::GlyphAtlas atlas = font->bake(32);
    EXPECT_GT(atlas.width, 0);
    // The atlas holds one byte for each texel, with no padding at the row ends.
    EXPECT_EQ(atlas.pixels.size(), size_t(atlas.width) * size_t(atlas.height));
    const engine::AtlasGlyph* a = atlas.find('A');
    ASSERT_NE(a, nullptr);
    EXPECT_GT(a->x1, a->x0);
    EXPECT_NEAR(a->advance, font->advance('A', 32), 0.5f);
    EXPECT_EQ(atlas.find(0x4E00), nullptr) << "not baked";
}

TEST(FontMetrics, AMissingOrBrokenFileIsAnErrorNotACrash) {
    std::string error;
    EXPECT_EQ(engine::Font::load("/nonexistent/font.ttf", &error), nullptr);
    EXPECT_NE(error.find("cannot open"), std::string::npos);
    // Here the path names a file that is not a font; the result must be null, as for a path that
    // does not exist.
    EXPECT_EQ(engine::Font::load("/etc/hostname", &error), nullptr);
}

TEST(TextLayout, BreaksAtNewlinesAndWrapsAtSpaces) {
    auto font = engine::Font::load(engine::kDefaultFontPath);
    ASSERT_NE(font, nullptr);
    std::vector<engine::TextLine> lines;
    const std::string s = "one two three\nfour";
    // The limit of 1e6 pixels with wrapping off leaves the newline as the only reason to break.
    engine::layoutText(*font, s, 40, 1e6f, false, lines);
    ASSERT_EQ(lines.size(), 2u);
    // A TextLine holds begin and end offsets into the string, end exclusive, so the newline itself
    // belongs to neither line.
    EXPECT_EQ(s.substr(lines[0].begin, lines[0].end - lines[0].begin), "one two three");

    const float width = font->measureLine("one two", 40) + 1;
    // The same vector is passed again and must be refilled, not appended to: three lines are
    // expected, not five. The extra pixel in the width keeps rounding from pushing "two" to the
    // next line.
    engine::layoutText(*font, s, 40, width, true, lines);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(s.substr(lines[0].begin, lines[0].end - lines[0].begin), "one two");
    EXPECT_EQ(s.substr(lines[1].begin, lines[1].end - lines[1].begin), "three");
    for (const auto& l : lines) EXPECT_LE(l.width, width);

    // Ten letters with room for about three have no space to break at, so the word itself must be
    // divided.
    engine::layoutText(*font, "abcdefghij", 40, font->measureLine("abc", 40) + 1, true, lines);
    EXPECT_GE(lines.size(), 3u) << "a word wider than the box is split";
}

const char* kLabel = R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
  {"name": "Box", "components": [{"type": "UiRect", "size": [600, 200]}, {"type": "Panel", "color": "#223344", "cornerRadius": 40},
    {"type": "Text", "text": "Level 3", "fontSize": 64, "align": "left", "bold": true}]}]}]})";

class TextDrawTest : public uitest::UiFixture {};

TEST_F(TextDrawTest, TextBecomesADrawCommandInPixels) {
    build(kLabel);
    // No frame has been rendered, so the list is built by hand. The half-pixel unit turns the
    // radius of 40 into 20 and the font size of 64 into 32, and the panel comes before the text
    // that lies on it.
    ui->buildDrawList();
    const auto& cmds = ui->drawList().commands;
    ASSERT_EQ(cmds.size(), 2u);
    EXPECT_EQ(cmds[0].kind, engine::UiDrawCommand::Kind::Rect);
    EXPECT_FLOAT_EQ(cmds[0].rect.cornerRadius, 20.0f);
    ASSERT_EQ(cmds[1].kind, engine::UiDrawCommand::Kind::Text);
    EXPECT_EQ(cmds[1].text.text, "Level 3");
    EXPECT_FLOAT_EQ(cmds[1].text.pixelSize, 32.0f);
    EXPECT_EQ(cmds[1].text.align, 0);
    EXPECT_TRUE(cmds[1].text.bold);
    EXPECT_FALSE(cmds[1].clipped);
}

TEST_F(TextDrawTest, WithoutAFontTextIsLeftOutAndReported) {
    ui->setFontPaths("/nonexistent/a.ttf", "/nonexistent/b.ttf");
    build(kLabel);
    ui->buildDrawList();
    ASSERT_EQ(ui->drawList().commands.size(), 1u) << "the box still draws";
    EXPECT_TRUE(anyErrorContains("/nonexistent/a.ttf"));
}

TEST_F(TextDrawTest, HeadlessFramesBuildNoDrawList) {
    build(kLabel);
    rt.runFrames(3);
    EXPECT_TRUE(ui->drawList().commands.empty());
    // Running frames fills the draw list only after rendering is switched on.
    rt.setRendering(true);
    rt.runFrames(1);
    EXPECT_EQ(ui->drawList().commands.size(), 2u);
}

TEST_F(TextDrawTest, BadAlignIsReported) {
    build(R"({"objects": [{"name": "T", "components": [{"type": "Text", "align": "middle"}]}]})");
    EXPECT_TRUE(anyErrorContains("align"));
}

}  // namespace
