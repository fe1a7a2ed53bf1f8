// The name rules both sides share: what the service refuses, and what the game sends for a name
// it stored so that the service never refuses it.
#include <gtest/gtest.h>

#include <string>

#include "common/leaderboard/PlayerName.h"

using leaderboard::NameProblem;

namespace {

// One row of the table below. The label goes into the failure message, since several of the names
// cannot be read when printed.
struct NameCase {
    const char* label;
    std::string name;
    NameProblem problem;
};

// "e" followed by a combining acute accent: two code points, one cluster, "é" after NFC.
const std::string kDecomposedE = "e\xCC\x81";
// A family emoji: seven code points joined into one cluster.
const std::string kFamily = "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7";

// A count of zero or less gives an empty string.
std::string times(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

}  // namespace

TEST(NameRules, ChecksNamesAsTyped) {
    // Length is counted in grapheme clusters, not bytes or code points. Sixteen decomposed letters
    // are 32 code points in 48 bytes and pass, and sixteen family emoji take 288 bytes and pass,
    // while seventeen plain letters are refused.
    const NameCase cases[] = {
        {"plain", "pirson123", NameProblem::None},
        {"sixteen letters", std::string(16, 'a'), NameProblem::None},
        {"seventeen letters", std::string(17, 'a'), NameProblem::TooLong},
        {"sixteen clusters of two code points", times(kDecomposedE, 16), NameProblem::None},
        {"sixteen joined emoji", times(kFamily, 16), NameProblem::None},
        {"seventeen joined emoji", times(kFamily, 17), NameProblem::TooLong},
        {"right-to-left script", "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D", NameProblem::None},
        {"inner space", "Ann Lee", NameProblem::None},
        {"empty", "", NameProblem::Empty},
        {"newline", "Ann\nLee", NameProblem::ControlCharacter},
        {"tab", "\tAnn", NameProblem::ControlCharacter},
        {"delete", "Ann\x7F", NameProblem::ControlCharacter},
        {"line separator", "Ann\xE2\x80\xA8", NameProblem::ControlCharacter},
        {"lone continuation byte", "Ann\x80", NameProblem::InvalidUtf8},
        {"overlong slash", "\xC0\xAF", NameProblem::InvalidUtf8},
        {"surrogate half", "\xED\xA0\x80", NameProblem::InvalidUtf8},
        {"cut sequence", "Ann\xE2\x82", NameProblem::InvalidUtf8},
    };
    for (const NameCase& c : cases) EXPECT_EQ(leaderboard::checkName(c.name), c.problem) << c.label;
}

TEST(NameRules, ComparesAfterNfc) {
    // Composing turns the three bytes 65 CC 81 into the two bytes C3 A9. The cluster count is one
    // even for the decomposed form, so it can be taken without composing first.
    EXPECT_EQ(leaderboard::nfc(kDecomposedE), "\xC3\xA9");
    EXPECT_EQ(leaderboard::graphemeClusters(kDecomposedE), 1u);
    EXPECT_EQ(leaderboard::graphemeClusters(kFamily), 1u);
}

TEST(NameRules, WhatTheGameSendsIsNeverRefused) {
    struct Case {
        const char* label;
        std::string stored;
        std::string sent;
    };
    // A valid name keeps its exact bytes, so the decomposed letter is not composed on the way out.
    // Each control character becomes one space and a trailing one is kept: eight characters in,
    // eight out.
    const Case cases[] = {
        {"fine as it is, kept as typed", "Ann" + kDecomposedE, "Ann" + kDecomposedE},
        {"control characters become spaces", "Ann\tLee\n", "Ann Lee "},
        {"a long name is cut after sixteen clusters", std::string(40, 'x'), std::string(16, 'x')},
        {"joined emoji are cut whole", times(kFamily, 20), times(kFamily, 16)},
        {"bytes that are not UTF-8 become U+FFFD", "A\xFF", "A\xEF\xBF\xBD"},
    };
    for (const Case& c : cases) {
        const std::string sent = leaderboard::nameForSubmission(c.stored);
        EXPECT_EQ(sent, c.sent) << c.label;
        // Ties the two functions together: if the length limit or the refused characters change in
        // checkName alone, a row can fail here although its expected text still matches.
        EXPECT_EQ(leaderboard::checkName(sent), NameProblem::None) << c.label;
    }
}
