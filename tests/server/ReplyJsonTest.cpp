// Replies are written straight from the rows, and read byte for byte as the JSON library wrote
// them before: every name of the table below escaped the same way, every row's keys in the
// same order, with the levels won that the board is ranked by as the one new key.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "common/leaderboard/Progress.h"
#include "server/http/JsonWriter.h"
#include "server/store/Store.h"

using nlohmann::json;

namespace {

struct Name {
    const char* label;
    std::string text;
};

std::string allControlCharacters() {
    std::string s;
    for (int c = 0; c < 0x20; ++c) s.push_back(char(c));
    return s + "\x7F";
}

/// Names a player could have (and a few no check would let in, stored before there was one).
const std::vector<Name>& names() {
    static const std::vector<Name> table = {
        {"plain", "pirson123"},
        {"empty", ""},
        {"quote", "say \"hi\""},
        {"backslash", "back\\slash\\"},
        {"slash", "a/b</script>"},
        {"html", "<b>&amp;'x'</b>"},
        {"every control character and DEL", allControlCharacters()},
        {"tab and newline", "a\tb\nc\rd"},
        {"accented", "Zo\xC3\xAB"},
        {"decomposed", "e\xCC\x81"},
        {"right-to-left", "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D"},
        {"bidi override", "\xE2\x80\xAE" "evil"},
        {"emoji family", "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7"},
        {"last code point", "\xF4\x8F\xBF\xBF"},
        {"U+FFFF", "\xEF\xBF\xBF"},
        {"zero width joiner alone", "\xE2\x80\x8D"},
        {"lone continuation byte", "a\x80z"},
        {"truncated sequence", "ab\xE2\x82"},
        {"overlong slash", "\xC0\xAF"},
        {"surrogate", "\xED\xA0\x80"},
        {"past U+10FFFF", "\xF4\x90\x80\x80"},
        {"invalid lead byte", "\xFF\xFE"},
        {"invalid then quote", "\xE2\"\\"},
    };
    return table;
}

std::string libraryDump(const json& j) { return j.dump(-1, ' ', false, json::error_handler_t::replace); }

/// A row as the service wrote it with the JSON library, plus the new key.
json libraryRow(const server::Row& r) {
    const auto p = leaderboard::Progress::fromScore(r.score);
    return json{{"rank", r.rank}, {"id", r.id}, {"n", r.name}, {"l", p.level},
                {"s", leaderboard::levelSetName(p.set)}, {"w", p.hardSetsDone}, {"won", p.levelsWon()}};
}

}  // namespace

TEST(ReplyJson, EscapesEveryNameAsTheLibraryDid) {
    for (const Name& n : names()) {
        std::string out;
        server::JsonWriter(out).string(n.text);
        EXPECT_EQ(out, libraryDump(json(n.text))) << n.label;
    }
}

TEST(ReplyJson, WritesRowsWithTheSameKeysInTheSameOrder) {
    std::vector<server::Row> rows;
    int64_t i = 0;
    for (const Name& n : names()) {
        const leaderboard::Progress p{int32_t(i % 3), leaderboard::LevelSet(i % 2), int32_t(i % 21)};
        rows.push_back(server::Row{"00000000000000" + std::to_string(10 + i), n.text, p.score(), 100 + i, 1 + i / 2});
        ++i;
    }
    std::string out;
    server::JsonWriter w(out);
    w.raw("[");
    json expected = json::array();
    for (const server::Row& r : rows) {
        if (&r != &rows.front()) w.raw(",");
        w.row(r);
        expected.push_back(libraryRow(r));
    }
    w.raw("]");
    EXPECT_EQ(out, libraryDump(expected));
}

TEST(ReplyJson, NumbersAtTheirLimits) {
    for (int64_t v : {int64_t(0), int64_t(-1), int64_t(9), int64_t(10), INT64_MAX, INT64_MIN}) {
        std::string out;
        server::JsonWriter(out).number(v);
        EXPECT_EQ(out, libraryDump(json(v)));
    }
}
