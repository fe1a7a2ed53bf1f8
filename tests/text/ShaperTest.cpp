#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "Samples.h"
#include "engine/text/Utf8.h"

namespace {

using engine::text::ShapedGlyph;
using engine::text::ShapedLine;
using engine::text::Style;

engine::text::Shaper& shaper() { return texttest::sharedText().shaper(); }

std::string faceFile(const ShapedGlyph& g) { return texttest::sharedText().fonts().spec(g.face).file; }

TEST(Shaper, EveryCharacterOfEverySampleGetsARealGlyph) {
    ASSERT_TRUE(texttest::sharedText().fonts().usable());
    for (const Style style : {Style::Regular, Style::Bold})
        for (const auto& [script, text] : texttest::samples()) {
            const ShapedLine& line = shaper().shape(text, 32, style);
            EXPECT_EQ(line.missing, 0) << script;
            ASSERT_FALSE(line.glyphs.empty()) << script;
            // Every character is drawn by some glyph: each cluster start of the source shows up.
            std::set<uint32_t> drawn;
            for (const ShapedGlyph& g : line.glyphs) {
                EXPECT_NE(g.glyph, 0u) << script << " at byte " << g.cluster << " in " << faceFile(g);
                drawn.insert(g.cluster);
            }
            EXPECT_GT(line.width, 0.0f) << script;
            EXPECT_EQ(*drawn.begin(), 0u) << script;
        }
}

TEST(Shaper, EachScriptFallsBackToAFaceThatHasIt) {
    struct Case {
        const char* text;
        const char* faceStart;  // the face file that must draw it
    };
    const Case cases[] = {
        {"王小明", "NotoSansCJK"},
        {"김민준", "NotoSansCJK"},
        {"😀", "NotoColorEmoji"},
        {"क्षत्रिय", "NotoSansDevanagari"},
        {"สมชาย", "NotoSansThai"},
        {"Ann", "DejaVuSans"},
        {"محمد 42", "NotoSansArabic"},  // the UI face has Arabic letters too; the Arabic face sets them
        {"דוד", "NotoSansHebrew"},
    };
    for (const Case& c : cases) {
        const ShapedLine& line = shaper().shape(c.text, 24);
        ASSERT_FALSE(line.glyphs.empty()) << c.text;
        for (const ShapedGlyph& g : line.glyphs) EXPECT_EQ(faceFile(g).rfind(c.faceStart, 0), 0u) << c.text << ": " << faceFile(g);
    }
}

TEST(Shaper, DigitsAfterAnEmojiAreNotDrawnFromTheEmojiFace) {
    const ShapedLine& line = shaper().shape("👍 42", 24);
    ASSERT_GE(line.glyphs.size(), 3u);
    EXPECT_EQ(faceFile(line.glyphs[0]).rfind("NotoColorEmoji", 0), 0u);
    EXPECT_EQ(faceFile(line.glyphs.back()).rfind("DejaVuSans", 0), 0u);
}

TEST(Shaper, ArabicLettersJoinIntoTheirContextualForms) {
    // The same letter alone and inside a word: joined forms are other glyphs.
    const uint32_t alone = shaper().shape("ب", 32).glyphs.at(0).glyph;
    const ShapedLine& word = shaper().shape("ببب", 32);
    ASSERT_EQ(word.glyphs.size(), 3u);
    std::set<uint32_t> forms;
    for (const ShapedGlyph& g : word.glyphs) {
        EXPECT_NE(g.glyph, alone);
        forms.insert(g.glyph);
    }
    EXPECT_EQ(forms.size(), 3u) << "initial, medial and final forms";
}

TEST(Shaper, ConjunctsAndJoinedEmojiBecomeSingleGlyphs) {
    struct Case {
        const char* text;
        size_t atMostGlyphs;
    };
    const Case cases[] = {
        {"क्ष", 1},          // ka + virama + ssa: one conjunct
        {"👨‍👩‍👧", 1},  // a family joined by zero-width joiners
        {"🇫🇷", 1},          // two regional indicators: a flag
        {"👍🏽", 1},         // a skin tone modifies its emoji
    };
    for (const Case& c : cases) {
        const ShapedLine& line = shaper().shape(c.text, 32);
        EXPECT_LE(line.glyphs.size(), c.atMostGlyphs) << c.text;
        EXPECT_LT(line.glyphs.size(), engine::utf8::length(c.text)) << c.text;
        EXPECT_EQ(line.missing, 0) << c.text;
    }
}

/// Byte offsets of the glyphs' characters, left to right as drawn.
std::vector<uint32_t> visualClusters(const ShapedLine& line) {
    std::vector<uint32_t> out;
    for (const ShapedGlyph& g : line.glyphs)
        if (out.empty() || out.back() != g.cluster) out.push_back(g.cluster);
    return out;
}

TEST(Shaper, RightToLeftRunsComeOutInVisualOrder) {
    // A Hebrew name alone: a right-to-left paragraph, its first letter drawn rightmost.
    const ShapedLine& hebrew = shaper().shape("דוד", 32);
    EXPECT_TRUE(hebrew.rtl);
    const auto h = visualClusters(hebrew);
    EXPECT_TRUE(std::is_sorted(h.rbegin(), h.rend()));
    EXPECT_EQ(h.back(), 0u);

    // Mixed names, by the bidirectional algorithm: each paragraph takes the direction of its
    // first strong letter; a number after Arabic letters reads with them.
    struct Case {
        std::string text;
        bool rtl;
        std::vector<uint32_t> visual;  // byte offsets of the characters, left to right as drawn
    };
    const Case cases[] = {
        {"Ali علي 42", false, {0, 1, 2, 3, 11, 12, 10, 8, 6, 4}},
        {"علي Ali", true, {7, 8, 9, 6, 4, 2, 0}},
        {"42 דוד", true, {7, 5, 3, 2, 0, 1}},
    };
    for (const Case& c : cases) {
        const ShapedLine& line = shaper().shape(c.text, 32);
        EXPECT_EQ(line.rtl, c.rtl) << c.text;
        EXPECT_EQ(visualClusters(line), c.visual) << c.text;
    }
    const ShapedLine& line = shaper().shape("Ali علي 42", 32);
    // Glyphs are laid out left to right without overlap of their pens.
    for (size_t i = 1; i < line.glyphs.size(); ++i)
        EXPECT_GE(line.glyphs[i].x + 0.01f, line.glyphs[i - 1].x) << i;
}

TEST(Shaper, ACaretSitsAtTheEdgeOfItsCharacterInBothDirections) {
    const ShapedLine& latin = shaper().shape("abc", 32);
    EXPECT_FLOAT_EQ(latin.caretX(0), 0.0f);
    EXPECT_NEAR(latin.caretX(3), latin.width, 0.01f);
    EXPECT_GT(latin.caretX(2), latin.caretX(1));
    const ShapedLine& hebrew = shaper().shape("דוד", 32);
    EXPECT_NEAR(hebrew.caretX(0), hebrew.width, 0.01f) << "before the first letter: the right end";
    EXPECT_NEAR(hebrew.caretX(hebrew.bytes), 0.0f, 0.01f);
    EXPECT_LT(hebrew.caretX(2), hebrew.caretX(0));
}

TEST(Shaper, ALineIsShapedOncePerSizeAndStyleThenServedFromTheCache) {
    engine::text::TextEngine& t = texttest::sharedText();
    engine::text::Shaper cache(t.fonts(), 16);
    const ShapedLine& first = cache.shape("Ölçü 42", 30);
    const float width = first.width;
    EXPECT_EQ(&cache.shape("Ölçü 42", 30), &first);
    EXPECT_EQ(cache.shapedCount(), 1u);
    EXPECT_EQ(cache.hitCount(), 1u);
    EXPECT_NEAR(cache.shape("Ölçü 42", 60).width, 2 * width, 2.0f) << "another size is another line";
    cache.shape("Ölçü 42", 30, Style::Bold);
    EXPECT_EQ(cache.shapedCount(), 3u);
    // Past its capacity the least recently used lines go; the cache never holds more.
    for (int i = 0; i < 40; ++i) cache.shape("row " + std::to_string(i), 30);
    EXPECT_EQ(cache.cachedLines(), 16u);
    cache.shape("Ölçü 42", 30);
    EXPECT_EQ(cache.shapedCount(), 44u) << "evicted, shaped again";
}

TEST(Shaper, EmptyAndMalformedTextShapeSafely) {
    EXPECT_TRUE(shaper().shape("", 32).glyphs.empty());
    EXPECT_EQ(shaper().shape("", 32).width, 0.0f);
    const ShapedLine& bad = shaper().shape("a\xC3(\xFF" "b", 32);
    EXPECT_FALSE(bad.glyphs.empty());
    EXPECT_GT(bad.width, 0.0f);
}

}  // namespace
