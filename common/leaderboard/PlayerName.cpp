/*
 * Checks player names and repairs stored ones, measuring length in grapheme clusters of the
 * composed (NFC) text rather than in bytes. checkName() rejects with the first problem it meets,
 * while nameForSubmission() replaces what it can't keep and cuts what is too long. Both walk the
 * UTF-8 one code point at a time and share the same control test and cluster count.
 */
#include "common/leaderboard/PlayerName.h"

#include <cstdlib>
#include <memory>

#include <utf8proc.h>

namespace leaderboard {
namespace {

const utf8proc_uint8_t* bytes(std::string_view s) { return reinterpret_cast<const utf8proc_uint8_t*>(s.data()); }

// Covers line and paragraph separators too. Format characters such as the zero-width joiner pass,
// so joined emoji stay whole.
bool isControl(utf8proc_int32_t cp) {
    const utf8proc_category_t c = utf8proc_category(cp);
    return c == UTF8PROC_CATEGORY_CC || c == UTF8PROC_CATEGORY_ZL || c == UTF8PROC_CATEGORY_ZP;
}

void append(std::string& out, utf8proc_int32_t cp) {
    // Four bytes is the longest UTF-8 encoding of a code point.
    utf8proc_uint8_t buf[4];
    const utf8proc_ssize_t n = utf8proc_encode_char(cp, buf);
    out.append(reinterpret_cast<const char*>(buf), std::size_t(n));
}

/// Byte offset just past the first `clusters` grapheme clusters of valid UTF-8 `text`.
std::size_t cutAfterClusters(std::string_view text, std::size_t clusters) {
    std::size_t pos = 0, seen = 0;
    utf8proc_int32_t prev = -1, state = 0;
    while (pos < text.size()) {
        utf8proc_int32_t cp = 0;
        const utf8proc_ssize_t n = utf8proc_iterate(bytes(text) + pos, utf8proc_ssize_t(text.size() - pos), &cp);
        if (n <= 0) break;
        if (prev < 0 || utf8proc_grapheme_break_stateful(prev, cp, &state)) {
            // The cut waits for the start of the next cluster, so combining marks that follow the
            // last kept letter stay with it.
            if (seen == clusters) return pos;
            ++seen;
        }
        prev = cp;
        pos += std::size_t(n);
    }
    return text.size();
}

}  // namespace

std::string nfc(std::string_view name) {
    utf8proc_uint8_t* out = nullptr;
    const utf8proc_ssize_t n = utf8proc_map(bytes(name), utf8proc_ssize_t(name.size()), &out,
                                            utf8proc_option_t(UTF8PROC_STABLE | UTF8PROC_COMPOSE));
    if (n < 0) return {};
    // utf8proc_map allocates the result with malloc, so it must go back through free, even if
    // building the string throws.
    std::unique_ptr<utf8proc_uint8_t, decltype(&std::free)> owned(out, &std::free);
    return std::string(reinterpret_cast<const char*>(out), std::size_t(n));
}

std::size_t graphemeClusters(std::string_view text) {
    std::size_t pos = 0, count = 0;
    utf8proc_int32_t prev = -1, state = 0;
    while (pos < text.size()) {
        utf8proc_int32_t cp = 0;
        const utf8proc_ssize_t n = utf8proc_iterate(bytes(text) + pos, utf8proc_ssize_t(text.size() - pos), &cp);
        if (n <= 0) break;
        // The first code point has no predecessor and opens a cluster. After that, state carries
        // context between calls, as in pairing flag letters, so it must last for the whole walk.
        if (prev < 0 || utf8proc_grapheme_break_stateful(prev, cp, &state)) ++count;
        prev = cp;
        pos += std::size_t(n);
    }
    return count;
}

NameProblem checkName(std::string_view name) {
    if (name.empty()) return NameProblem::Empty;
    std::size_t pos = 0;
    while (pos < name.size()) {
        utf8proc_int32_t cp = 0;
        const utf8proc_ssize_t n = utf8proc_iterate(bytes(name) + pos, utf8proc_ssize_t(name.size() - pos), &cp);
        if (n <= 0 || cp < 0) return NameProblem::InvalidUtf8;
        if (isControl(cp)) return NameProblem::ControlCharacter;
        pos += std::size_t(n);
    }
    if (graphemeClusters(nfc(name)) > kNameMaxClusters) return NameProblem::TooLong;
    return NameProblem::None;
}

const char* describe(NameProblem problem) {
    switch (problem) {
        case NameProblem::None: return "name is fine";
        case NameProblem::Empty: return "name is empty";
        case NameProblem::InvalidUtf8: return "name is not valid UTF-8";
        case NameProblem::ControlCharacter: return "name holds a control character";
        // The 16 is fixed text and doesn't follow kNameMaxClusters.
        case NameProblem::TooLong: return "name is longer than 16 characters";
    }
    return "name is not accepted";
}

std::string nameForSubmission(std::string_view stored) {
    std::string clean;
    clean.reserve(stored.size());
    std::size_t pos = 0;
    while (pos < stored.size()) {
        utf8proc_int32_t cp = 0;
        utf8proc_ssize_t n = utf8proc_iterate(bytes(stored) + pos, utf8proc_ssize_t(stored.size() - pos), &cp);
        if (n <= 0 || cp < 0) {
            cp = 0xFFFD;
            // Skipping a single byte keeps the loop moving and lets it pick up at the next
            // readable character: bytes 41 FF 42 become A, U+FFFD, B.
            n = 1;
        } else if (isControl(cp)) {
            cp = ' ';
        }
        append(clean, cp);
        pos += std::size_t(n);
    }
    std::string composed = nfc(clean);
    // A name that fits goes out as cleaned, not composed; only a cut name is returned in NFC.
    if (graphemeClusters(composed) <= kNameMaxClusters) return clean;
    composed.resize(cutAfterClusters(composed, kNameMaxClusters));
    return composed;
}

}  // namespace leaderboard
