#pragma once
// The few UTF-8 operations text fields need. Malformed bytes count as one character each.
#include <cstdint>
#include <string>
#include <string_view>

namespace engine::utf8 {

/// Byte length of the sequence that starts with `lead` (1 for a stray byte).
inline size_t sequenceLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    if ((lead >> 5) == 0x6) return 2;
    if ((lead >> 4) == 0xE) return 3;
    if ((lead >> 3) == 0x1E) return 4;
    return 1;
}

/// Decodes the code point at `i` and moves `i` past it; U+FFFD for malformed input.
inline uint32_t next(std::string_view s, size_t& i) {
    const unsigned char lead = static_cast<unsigned char>(s[i]);
    size_t n = sequenceLength(lead);
    if (i + n > s.size()) n = 1;
    uint32_t cp = 0;
    if (n == 1) {
        cp = lead < 0x80 ? lead : 0xFFFD;
    } else {
        cp = lead & (0x7F >> n);
        for (size_t k = 1; k < n; ++k) {
            const unsigned char c = static_cast<unsigned char>(s[i + k]);
            if ((c & 0xC0) != 0x80) {
                i += 1;
                return 0xFFFD;
            }
            cp = (cp << 6) | (c & 0x3F);
        }
    }
    i += n;
    return cp;
}

/// Number of characters (code points).
inline size_t length(std::string_view s) {
    size_t count = 0;
    for (size_t i = 0; i < s.size(); ++count) next(s, i);
    return count;
}

/// Byte offset just past the first `chars` characters (the whole string when it is shorter).
inline size_t prefixBytes(std::string_view s, size_t chars) {
    size_t i = 0;
    for (size_t k = 0; k < chars && i < s.size(); ++k) next(s, i);
    return i;
}

/// Removes the last character.
inline void popBack(std::string& s) {
    if (s.empty()) return;
    size_t i = s.size() - 1;
    // Step back over continuation bytes, but never past a full sequence's worth.
    while (i > 0 && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80 && s.size() - i < 4) --i;
    if (i + sequenceLength(static_cast<unsigned char>(s[i])) != s.size()) i = s.size() - 1;
    s.resize(i);
}

}  // namespace engine::utf8
