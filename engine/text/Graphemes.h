#pragma once
// Grapheme clusters: what a player sees as one character. A flag (two regional indicators), an
// emoji joined by zero-width joiners, a letter with its accents, a Devanagari conjunct or a
// Hangul syllable is one cluster. The caret, Backspace, character limits and ellipses step by
// clusters, never into one.
#include <cstddef>
#include <string_view>
#include <vector>

namespace engine::text {

/// Byte offsets of every cluster boundary of UTF-8 `s`, from 0 to s.size() inclusive (just {0}
/// for the empty string). Malformed bytes are clusters of their own. `out` is cleared first.
void graphemeBoundaries(std::string_view s, std::vector<size_t>& out);

/// The boundary after the cluster that starts at or contains byte `i` (s.size() at the end).
size_t nextGrapheme(std::string_view s, size_t i);
/// The boundary before byte `i` (0 at the start).
size_t previousGrapheme(std::string_view s, size_t i);
/// Number of clusters.
size_t graphemeCount(std::string_view s);
/// Byte offset just past the first `clusters` clusters (the whole string when it is shorter).
size_t graphemePrefix(std::string_view s, size_t clusters);

}  // namespace engine::text
