#include "game/ranking/NamePopup.h"

#include "engine/core/FieldReader.h"
#include "engine/ui/TextInput.h"
#include "game/progress/PlayerProfile.h"

namespace {

// Length in bytes of the white-space character that starts at `s[i]`, 0 when there is none.
size_t whiteSpaceAt(const std::string& s, size_t i) {
    const auto byte = [&](size_t k) { return k < s.size() ? static_cast<unsigned char>(s[k]) : 0u; };
    const unsigned c = byte(i);
    if (c == ' ' || (c >= 0x09 && c <= 0x0d)) return 1;
    if (c == 0xc2 && (byte(i + 1) == 0x85 || byte(i + 1) == 0xa0)) return 2;  // NEL, no-break space
    if (c == 0xe1 && byte(i + 1) == 0x9a && byte(i + 2) == 0x80) return 3;    // ogham space
    if (c == 0xe2 && byte(i + 1) == 0x80) {
        const unsigned d = byte(i + 2);
        if ((d >= 0x80 && d <= 0x8a) || d == 0xa8 || d == 0xa9 || d == 0xaf) return 3;
    }
    if (c == 0xe2 && byte(i + 1) == 0x81 && byte(i + 2) == 0x9f) return 3;  // medium mathematical space
    if (c == 0xe3 && byte(i + 1) == 0x80 && byte(i + 2) == 0x80) return 3;  // ideographic space
    return 0;
}

// Start of the white-space character that ends just before `end`, or `end` when there is none.
size_t whiteSpaceBefore(const std::string& s, size_t begin, size_t end) {
    for (size_t len = 1; len <= 3 && len <= end - begin; ++len)
        if (whiteSpaceAt(s, end - len) == len) return end - len;
    return end;
}

}  // namespace

std::string NamePopup::trimWhiteSpace(const std::string& text) {
    size_t begin = 0;
    while (begin < text.size()) {
        const size_t n = whiteSpaceAt(text, begin);
        if (n == 0) break;
        begin += n;
    }
    size_t end = text.size();
    while (end > begin) {
        const size_t prev = whiteSpaceBefore(text, begin, end);
        if (prev == end) break;
        end = prev;
    }
    return text.substr(begin, end - begin);
}

void NamePopup::load(engine::FieldReader& f) {
    loadPopup(f);
    f.require("infName") && f.readComponent("infName", infName);
}

void NamePopup::onFirstActivation() {
    if (infName) infName->setText(PlayerProfile::GetPlayerName());
}

void NamePopup::TouchOkie() {
    const std::string name = infName ? trimWhiteSpace(infName->getText()) : std::string();
    PlayerProfile::SetPlayerName(name);
    OnChangeName.invoke();
    ClosePopup();
}

void NamePopup::TouchClose() { ClosePopup(); }
