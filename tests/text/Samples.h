#pragma once
// Names as players write them, one per script the game draws, and a text module on the faces
// the build copied.
#include <string>
#include <vector>

#include "engine/text/TextEngine.h"

namespace texttest {

struct Sample {
    const char* script;
    std::string text;
};

/// One name per script, each with what makes its script hard: diacritics, joining, marks,
/// conjuncts, vowels above and below, wide characters, joined emoji and flags.
inline const std::vector<Sample>& samples() {
    static const std::vector<Sample> all = {
        {"Latin", "Zoë Šťastná Ångström Ñandú"},
        {"Greek", "Αλέξανδρος Ώρα"},
        {"Cyrillic", "Дмитрий Ёжиков"},
        {"Arabic", "محمد العربي"},
        {"Hebrew", "שָׁלוֹם דוד"},
        {"Devanagari", "क्षत्रिय श्री"},
        {"Thai", "สมชาย ใจดี"},
        {"Chinese", "王小明"},
        {"Japanese", "さくら カタカナ 日本"},
        {"Korean", "김민준"},
        {"Emoji", "👨‍👩‍👧 🇫🇷 👍🏽"},
    };
    return all;
}

/// A text module on the build's faces, shared by the tests of one program (opening the CJK and
/// emoji faces once is enough).
inline engine::text::TextEngine& sharedText() {
    static engine::text::TextEngine text;
    return text;
}

}  // namespace texttest
