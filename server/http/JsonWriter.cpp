/*
 * Appends JSON to the caller's buffer piece by piece; each call returns the writer, so a row is
 * one chain of raw text, strings and numbers. Nesting and commas are not tracked, so callers must
 * issue the pieces in a valid order. Strings pass a UTF-8 check first, which decides between the
 * fast escaping loop and the JSON library.
 */
#include "server/http/JsonWriter.h"

#include <charconv>

#include <nlohmann/json.hpp>

#include "common/leaderboard/Progress.h"
#include "common/leaderboard/WireNames.h"
#include "server/store/Store.h"

namespace server {

bool validUtf8(std::string_view text) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto* end = p + text.size();
    while (p < end) {
        const unsigned char c = *p;
        if (c < 0x80) {
            ++p;
            continue;
        }
        int more = 0;
        // The lead byte narrows these bounds where needed: E0 and F0 raise the lower one against
        // overlong forms, ED lowers the upper one against surrogates, F4 against code points past
        // U+10FFFF.
        unsigned char lo = 0x80, hi = 0xBF;  // the bounds of the second byte
        if (c >= 0xC2 && c <= 0xDF) more = 1;
        else if (c == 0xE0) more = 2, lo = 0xA0;
        else if (c == 0xED) more = 2, hi = 0x9F;
        else if (c >= 0xE1 && c <= 0xEF) more = 2;
        else if (c == 0xF0) more = 3, lo = 0x90;
        else if (c == 0xF4) more = 3, hi = 0x8F;
        else if (c >= 0xF1 && c <= 0xF3) more = 3;
        else return false;
        // The lead byte counts too: E2 82 at the end of the text has more = 2 and two bytes left,
        // so it is refused before p[2] is read.
        if (end - p <= more) return false;
        if (p[1] < lo || p[1] > hi) return false;
        for (int i = 2; i <= more; ++i)
            if (p[i] < 0x80 || p[i] > 0xBF) return false;
        p += more + 1;
    }
    return true;
}

JsonWriter& JsonWriter::string(std::string_view text) {
    if (!validUtf8(text)) {
        // Rare (names are checked when they are stored): the library's own replacement rules.
        out_ += nlohmann::json(std::string(text)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        return *this;
    }
    static constexpr char kHex[] = "0123456789abcdef";
    out_.push_back('"');
    std::size_t run = 0;  // start of the bytes not yet copied
    // Copies unescaped stretches whole. For a"b the quote at i = 1 flushes "a", sets run to 2 and
    // writes the escape; the append after the loop adds "b".
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c != '"' && c != '\\') continue;
        out_.append(text.data() + run, i - run);
        run = i + 1;
        out_.push_back('\\');
        switch (c) {
            case '"': out_.push_back('"'); break;
            case '\\': out_.push_back('\\'); break;
            case '\b': out_.push_back('b'); break;
            case '\t': out_.push_back('t'); break;
            case '\n': out_.push_back('n'); break;
            case '\f': out_.push_back('f'); break;
            case '\r': out_.push_back('r'); break;
            default:
                // The backslash is already written; byte 0x1f gives "u00", then "1" and "f".
                out_.append("u00");
                out_.push_back(kHex[c >> 4]);
                out_.push_back(kHex[c & 15]);
        }
    }
    out_.append(text.data() + run, text.size() - run);
    out_.push_back('"');
    return *this;
}

JsonWriter& JsonWriter::number(int64_t value) {
    // The longest int64_t, the minimum with its sign, takes 20 characters, so the conversion
    // cannot run out of room and ec needs no check.
    char digits[24];
    auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value);
    out_.append(digits, std::size_t(end - digits));
    return *this;
}

JsonWriter& JsonWriter::row(const Row& r) {
    namespace wire = leaderboard::wire;
    // Level, set and levels won are all derived from the one stored score, so they cannot disagree
    // within a row.
    const leaderboard::Progress p = leaderboard::Progress::fromScore(r.score);
    // The keys in the order the JSON library sorts them, so a row reads as it always did.
    const auto key = [this](const char* name, bool first = false) -> JsonWriter& {
        return raw(first ? "{\"" : ",\"").raw(name).raw("\":");
    };
    key(wire::kId, true).string(r.id);
    key(wire::kLevel).number(p.level);
    key(wire::kName).string(r.name);
    key(wire::kRank).number(r.rank);
    key(wire::kSet).string(leaderboard::levelSetName(p.set));
    key(wire::kHardSetsDone).number(p.hardSetsDone);
    key(wire::kLevelsWon).number(p.levelsWon());
    return raw("}");
}

}  // namespace server
