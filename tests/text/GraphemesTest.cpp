/*
 * Checks how UTF-8 text is split into the characters a reader sees, and how to step and cut along
 * those splits. Positions are byte offsets throughout, not character counts. A table of scripts
 * and odd cases covers splitting and counting, and one mixed string covers stepping.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/text/Graphemes.h"

namespace {

using namespace engine::text;

/// The clusters of a text, each as its own string.
std::vector<std::string> clusters(const std::string& s) {
    std::vector<size_t> b;
    graphemeBoundaries(s, b);
    std::vector<std::string> out;
    // n clusters come with n + 1 boundaries, both ends included: "ab" gives 0, 1, 2. Writing i + 1
    // < b.size() rather than subtracting from the size keeps an empty list from wrapping around.
    for (size_t i = 0; i + 1 < b.size(); ++i) out.push_back(s.substr(b[i], b[i + 1] - b[i]));
    return out;
}

TEST(Graphemes, WhatAPlayerSeesAsOneCharacterIsOneCluster) {
    struct Case {
        const char* what;
        std::string text;
        std::vector<std::string> expected;
    };
    // "a\xFF" "b" is two literals because a hex escape takes in every hex digit that follows, and
    // b is one.
    const Case cases[] = {
        {"letters", "ab", {"a", "b"}},
        {"a combining accent", "e\xCC\x81x", {"e\xCC\x81", "x"}},
        {"two flags", "🇫🇷🇯🇵", {"🇫🇷", "🇯🇵"}},
        {"an odd regional indicator", "🇫🇷🇯", {"🇫🇷", "🇯"}},
        {"a joined family", "👨‍👩‍👧a", {"👨‍👩‍👧", "a"}},
        {"a skin tone", "👍🏽!", {"👍🏽", "!"}},
        {"an emoji presentation", "❤️x", {"❤️", "x"}},
        {"a Devanagari conjunct with its vowel sign", "क्षि त", {"क्षि", " ", "त"}},
        {"Thai with a vowel above and a tone mark", "กี่ก", {"กี่", "ก"}},
        {"Thai sara am", "กำ", {"กำ"}},
        {"Hangul syllables", "김민", {"김", "민"}},
        {"Hangul jamo", "\xE1\x84\x80\xE1\x85\xA1\xE1\x86\xA8", {"\xE1\x84\x80\xE1\x85\xA1\xE1\x86\xA8"}},
        {"Hebrew with points", "שָׁל", {"שָׁ", "ל"}},
        {"CR LF", "a\r\nb", {"a", "\r\n", "b"}},
        {"a malformed byte", "a\xFF" "b", {"a", "\xFF", "b"}},
        {"nothing", "", {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(clusters(c.text), c.expected) << c.what;
        EXPECT_EQ(graphemeCount(c.text), c.expected.size()) << c.what;
    }
}

TEST(Graphemes, StepsAndPrefixesLandOnBoundaries) {
    const std::string s = "a🇫🇷क्षि";
    // The flag is two regional indicators of four bytes each, so conj is 1 + 8 = 9.
    const size_t flag = 1, conj = flag + std::string("🇫🇷").size();
    EXPECT_EQ(nextGrapheme(s, 0), flag);
    EXPECT_EQ(nextGrapheme(s, flag), conj);
    EXPECT_EQ(nextGrapheme(s, flag + 2), conj) << "from inside a cluster: its end";
    EXPECT_EQ(nextGrapheme(s, s.size()), s.size());
    EXPECT_EQ(previousGrapheme(s, s.size()), conj);
    EXPECT_EQ(previousGrapheme(s, conj), flag);
    EXPECT_EQ(previousGrapheme(s, 0), 0u);
    EXPECT_EQ(graphemePrefix(s, 2), conj);
    // Asking for more clusters than the three in the text gives the whole text.
    EXPECT_EQ(graphemePrefix(s, 9), s.size());
}

}  // namespace
