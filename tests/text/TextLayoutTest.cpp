/*
 * Checks how text is cleaned, shrunk, cut, wrapped and aligned to fit a box, and how a FontSet
 * behaves when faces are missing. Expected widths are mostly measured with the same shared shaper
 * instead of being written as pixel numbers, so they follow the fonts in use. The result objects
 * are reused from call to call, so each call has to replace what the last one left. The tests that
 * install a missing-face handler set it for the whole program and must clear it again before they
 * end.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Samples.h"
#include "engine/text/Graphemes.h"
#include "engine/text/TextLayout.h"

namespace {

using namespace engine::text;

Shaper& shaper() { return texttest::sharedText().shaper(); }
// Three bytes in UTF-8; the cut tests below use its size to take it off the end of a fitted text.
constexpr std::string_view kEllipsis = "…";

TEST(OneLine, LineBreaksAndControlCharactersBecomeSpaces) {
    struct Case {
        std::string stored, shown;
    };
    // Each control character becomes one space, so CR LF gives two, and the two bytes of U+0085
    // give one. The output can therefore be shorter than the input, or longer where a bad byte
    // becomes the three-byte U+FFFD.
    const Case cases[] = {
        {"Ann\nLee", "Ann Lee"},
        {"a\r\nb", "a  b"},
        {"tab\there", "tab here"},
        {"bell\x07", "bell "},
        {"next\xC2\x85line", "next line"},          // U+0085
        {"para\xE2\x80\xA9graph", "para graph"},   // U+2029
        {"Zoë 👍🏽", "Zoë 👍🏽"},
        {"bad\xFF" "byte", "bad\xEF\xBF\xBD" "byte"},  // drawn as the replacement mark
    };
    std::string out;
    for (const Case& c : cases) {
        oneLine(c.stored, out);
        EXPECT_EQ(out, c.shown) << c.stored;
    }
}

TEST(FitLine, ATextKeepsItsSizeWhenItFitsAndShrinksToTheMinimumBeforeItIsCut) {
    FittedLine f;
    const float wide = shaper().shape("Ann", 40).width;
    // The numbers are the box width, the size to start from and the smallest size allowed; the
    // flag permits cutting.
    fitLine(shaper(), "Ann", Style::Regular, wide + 1, 40, 24, true, f);
    EXPECT_EQ(f.pixelSize, 40);
    EXPECT_EQ(f.text, "Ann");
    EXPECT_FALSE(f.cut);

    // 30 % too wide: a smaller size, above the minimum, and the whole text.
    fitLine(shaper(), "Ann", Style::Regular, wide / 1.3f, 40, 24, true, f);
    EXPECT_LT(f.pixelSize, 40);
    EXPECT_GT(f.pixelSize, 24);
    EXPECT_EQ(f.text, "Ann");
    EXPECT_LE(f.width, wide / 1.3f + 0.01f);
    // Sizes are whole pixels. Here about 40 / 1.3 = 30.8 is wanted, so a size near 30 fits and the
    // next one up must not.
    EXPECT_GT(shaper().shape("Ann", f.pixelSize + 1).width, wide / 1.3f) << "the largest size that fits";

    // Three times too wide: the minimum size, cut with an ellipsis.
    fitLine(shaper(), "Ann", Style::Regular, wide / 3, 40, 24, true, f);
    // A third of the width would need a size near 13, below the minimum of 24, so shrinking alone
    // cannot do it.
    EXPECT_EQ(f.pixelSize, 24);
    EXPECT_TRUE(f.cut);

    // Without cutting (a field being edited) it only shrinks.
    fitLine(shaper(), "Ann", Style::Regular, wide / 3, 40, 24, false, f);
    EXPECT_EQ(f.text, "Ann");
    EXPECT_EQ(f.pixelSize, 24);
}

TEST(FitLine, EveryScriptIsCutAtAClusterBoundaryWithinItsBox) {
    FittedLine f;
    for (const auto& [script, text] : texttest::samples()) {
        // Four copies make even the shortest sample too long for the widest box at the minimum
        // size, so every case gets cut.
        const std::string name = text + " " + text + " " + text + " " + text;
        for (const float box : {60.0f, 140.0f, 220.0f}) {
            fitLine(shaper(), name, Style::Bold, box, 32, 20, true, f);
            ASSERT_TRUE(f.cut) << script << " in " << box;
            EXPECT_LE(f.width, box + 0.01f) << script;
            // The reported width is that of the final text, ellipsis included.
            EXPECT_NEAR(shaper().shape(f.text, f.pixelSize, Style::Bold).width, f.width, 0.01f);
            // Must come before the substr calls: a shorter text would wrap the subtraction around,
            // and substr throws on a start past the end.
            ASSERT_GE(f.text.size(), kEllipsis.size());
            ASSERT_EQ(f.text.substr(f.text.size() - kEllipsis.size()), kEllipsis) << script;
            const std::string kept = f.text.substr(0, f.text.size() - kEllipsis.size());
            EXPECT_EQ(name.rfind(kept, 0), 0u) << "a start of the name: " << script;
            // Counts the clusters kept and takes as many from the full name; the byte lengths
            // agree only if the cut fell on a boundary. Half a flag would count as one cluster of
            // 4 bytes, where the name's first cluster has 8.
            EXPECT_EQ(graphemePrefix(name, graphemeCount(kept)), kept.size()) << "whole clusters: " << script;
            EXPECT_EQ(shaper().shape(f.text, f.pixelSize, Style::Bold).missing, 0) << script;
        }
    }
}

TEST(FitLine, SixteenWideCharactersFitTheNameBox) {
    FittedLine f;
    const std::string wide = "国国国国国国国国国国国国国国国国";  // the longest name a player can type
    // If each character is as wide as the size, sixteen need 448 pixels at 28; 300 / 16 = 18.75
    // leaves 18, still above the minimum of 17.
    fitLine(shaper(), wide, Style::Regular, 300, 28, 17, true, f);
    EXPECT_LE(f.width, 300.01f);
    EXPECT_GE(f.pixelSize, 17);
    EXPECT_FALSE(f.cut) << "shrinking alone is enough for sixteen";
    fitLine(shaper(), "abc", Style::Regular, 1, 28, 17, true, f);
    EXPECT_TRUE(f.text.empty()) << "no room even for the ellipsis";
}

TEST(LineStart, RightToLeftNamesAlignRightWhereOthersAlignLeft) {
    struct Case {
        int align;
        bool rtl;
        float start;
    };
    // The last three arguments are the left edge, the right edge and the text width: right-aligned
    // text starts at 300 - 40 = 260, centred text at 200 - 20 = 180. Right-to-left text swaps 0
    // and 2 and leaves 1 alone.
    const Case cases[] = {
        {0, false, 100}, {0, true, 260}, {2, false, 260}, {2, true, 100}, {1, false, 180}, {1, true, 180},
    };
    for (const Case& c : cases) EXPECT_FLOAT_EQ(lineStart(c.align, c.rtl, 100, 300, 40), c.start) << c.align << c.rtl;
    const ShapedLine& hebrew = shaper().shape("דוד 42", 32);
    EXPECT_TRUE(hebrew.rtl);
    EXPECT_FLOAT_EQ(lineStart(0, hebrew.rtl, 0, 500, hebrew.width), 500 - hebrew.width);
}

TEST(WrapLines, BreaksAtNewlinesAndWrapsAtSpaces) {
    std::vector<std::pair<size_t, size_t>> lines;
    const std::string s = "one two three\nfour";
    // Each pair holds the begin and end byte offsets of a line, the end not included.
    auto line = [&](size_t i) { return s.substr(lines[i].first, lines[i].second - lines[i].first); };
    // A box this wide never forces a wrap, so only the newline breaks the text, and it belongs to
    // neither line.
    wrapLines(shaper(), s, Style::Regular, 40, 1e6f, lines);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(line(0), "one two three");

    const float width = shaper().shape("one two", 40).width + 1;
    wrapLines(shaper(), s, Style::Regular, 40, width, lines);
    ASSERT_EQ(lines.size(), 3u);
    // The space at which the line wraps is left out of both lines.
    EXPECT_EQ(line(0), "one two");
    EXPECT_EQ(line(1), "three");
    EXPECT_EQ(line(2), "four");
    for (size_t i = 0; i < lines.size(); ++i) EXPECT_LE(shaper().shape(line(i), 40).width, width);

    wrapLines(shaper(), "abcdefghij", Style::Regular, 40, shaper().shape("abc", 40).width + 1, lines);
    EXPECT_GE(lines.size(), 3u) << "a word wider than the box is split";
}

TEST(FitWrapped, ABlockShrinksUntilItsLinesFitTheBoxHeight) {
    std::vector<std::pair<size_t, size_t>> lines;
    const std::string text = "Watch an ad to unlock the next level and keep your streak";
    const int size = fitWrapped(shaper(), text, Style::Regular, 400, 120, 48, 16, lines);
    EXPECT_LT(size, 48);
    EXPECT_GE(size, 16);
    const LineMetrics m = texttest::sharedText().fonts().metrics(float(size), Style::Regular);
    // The last line needs only its ascent and descent, not a full line step. Descent is negative,
    // so subtracting it adds height: three lines with step 38, ascent 30 and descent -8 take 2 *
    // 38 + 30 + 8 = 114.
    EXPECT_LE(float(lines.size() - 1) * m.height + m.ascent - m.descent, 120.01f);
}

TEST(FontSet, MetricsScaleWithTheSize) {
    FontSet& fonts = texttest::sharedText().fonts();
    const LineMetrics m = fonts.metrics(48, Style::Regular), half = fonts.metrics(24, Style::Regular);
    EXPECT_GT(m.ascent, 0.0f);
    EXPECT_LT(m.descent, 0.0f);
    EXPECT_GT(m.height, m.ascent);
    EXPECT_NEAR(half.ascent * 2, m.ascent, 0.01f);
    EXPECT_NEAR(shaper().shape("Hello", 96).width, 2 * shaper().shape("Hello", 48).width, 1.0f);
}

TEST(FontSet, AMissingFolderOrABrokenFaceIsReportedNotACrash) {
    FontSet missing("/nonexistent/fonts");
    std::string error;
    // Building the set on a bad folder does not fail by itself; usable() reports it, with the path
    // of the face it wanted.
    EXPECT_FALSE(missing.usable(&error));
    EXPECT_NE(error.find("/nonexistent/fonts/DejaVuSans.ttf"), std::string::npos) << error;
    Shaper s(missing);
    const ShapedLine& line = s.shape("Ann", 32);
    EXPECT_TRUE(line.glyphs.empty()) << "nothing to shape with";

    // A later face that does not open leaves the others working, its clusters drawn as boxes.
    FontSet partial(texttest::sharedText().fonts().folder(), {{"DejaVuSans.ttf", 0, 0, false}, {"nope.ttf", 0, kCjk, false}},
                    {{"DejaVuSans-Bold.ttf", 0, 0, false}});
    ASSERT_TRUE(partial.usable());
    Shaper p(partial);
    const ShapedLine& mixed = p.shape("Ann 王", 32);
    EXPECT_EQ(mixed.missing, 1);
    EXPECT_EQ(partial.errors().size(), 1u);
    EXPECT_NE(partial.errors()[0].find("nope.ttf"), std::string::npos);
}


TEST(FontSet, TheUiFacesRestIsSkippedWhereMissingAndWaitedForWhileFetched) {
    // The page's chain: a UI face without Armenian, its rest (not in the folder), then a later
    // face that has Armenian.
    const std::string folder = texttest::sharedText().fonts().folder();
    const std::vector<FaceSpec> chain = {{"NotoSans-Regular.ttf", 0, kLatin | kCommon, false},
                                         {"DejaVuSans-Rest.ttf", 0, kLatin | kCommon, false, true},
                                         {"DejaVuSans.ttf", 0, kCommon, false}};
    const std::string armenian = "Անի";

    // Nothing fetches it (the desktop): no error, the later face draws the name.
    FontSet desktop(folder, chain, chain);
    Shaper d(desktop);
    EXPECT_EQ(d.shape(armenian, 32).missing, 0);
    // No error is recorded for the absent rest face, unlike nope.ttf in the test above, which
    // lacks the fifth field. gtest evaluates the streamed errors()[0] only when the check fails,
    // so the list is not empty then.
    EXPECT_TRUE(desktop.errors().empty()) << desktop.errors()[0];

    // The page fetches it: asked for once, and the name waits for it instead of bringing the
    // later faces of its script too.
    std::vector<std::string> asked;
    setMissingFaceHandler([&asked](const std::string& file) { asked.push_back(file); });
    FontSet page(folder, chain, chain);
    Shaper p(page);
    const int missing = p.shape(armenian, 32).missing;
    // The added space makes this another line for the shaper's cache, so the text is shaped anew
    // and could ask for the file a second time.
    p.shape(armenian + " ", 32);
    // Cleared before the checks: the handler refers to the local vector and would outlive it.
    setMissingFaceHandler(nullptr);
    EXPECT_EQ(asked, std::vector<std::string>{"DejaVuSans-Rest.ttf"});
    EXPECT_GT(missing, 0) << "drawn as boxes until the rest arrives";
    EXPECT_EQ(page.openedFaces(), 1) << "only the UI face is open";
}

TEST(FontSet, AFaceBeingFetchedIsWaitedForByItsScriptsCommonCharactersToo) {
    // A Japanese menu on the page: kana and a full-width colon (a character of no one script)
    // wait for the CJK face instead of fetching the colour emoji that is next in the chain.
    const std::string folder = texttest::sharedText().fonts().folder();
    // All three faces list kCommon, so the colon could be looked for in the emoji face once the
    // CJK face is found absent.
    const std::vector<FaceSpec> chain = {{"DejaVuSans.ttf", 0, kLatin | kCommon, false},
                                         {"NotoSansCJK-NotHereYet.ttc", 0, kCjk | kCommon, false},
                                         {"NotoColorEmoji.ttf", 0, kEmoji | kCommon, true}};
    std::vector<std::string> asked;
    setMissingFaceHandler([&asked](const std::string& file) { asked.push_back(file); });
    FontSet page(folder, chain, chain);
    Shaper p(page);
    p.shape("レベル：1", 32);
    // Alone, the colon has no kana beside it to tie it to the CJK face, yet it must wait in the
    // same way.
    p.shape("：", 32);
    setMissingFaceHandler(nullptr);
    EXPECT_EQ(asked, std::vector<std::string>{"NotoSansCJK-NotHereYet.ttc"});
    EXPECT_EQ(page.openedFaces(), 1) << "the emoji face is neither fetched nor opened";
}

}  // namespace
