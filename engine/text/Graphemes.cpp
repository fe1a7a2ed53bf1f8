/*
 * Splits UTF-8 text into grapheme clusters, so that callers can step, count and cut by what a
 * reader sees as one character. Each code point is decoded, given a break class by property(), and
 * passed to a Segmenter, which compares it with the previous class and a little state about the
 * current cluster. graphemeBoundaries() collects the resulting byte offsets, and the remaining
 * public functions are lookups in that list. Each of them scans the whole string again, so a loop
 * over clusters is cheaper with one call to graphemeBoundaries().
 */
#include "engine/text/Graphemes.h"

#include <hb.h>

#include <cstdint>

#include "engine/text/Utf8.h"

// Extended grapheme clusters after the rules of Unicode's text segmentation (GB3 to GB13, with
// the Indic conjunct rule GB9c). The general category comes from HarfBuzz's Unicode tables; the
// few properties it lacks are small ranges below.

namespace engine::text {

namespace {

enum class Gcb { Other, CR, LF, Control, Extend, ZWJ, RegionalIndicator, Prepend, SpacingMark, L, V, T, LV, LVT };

bool inRange(uint32_t c, uint32_t lo, uint32_t hi) { return c >= lo && c <= hi; }

bool extendedPictographic(uint32_t c) {
    if (c == 0xA9 || c == 0xAE || c == 0x203C || c == 0x2049 || c == 0x2122 || c == 0x2139 || c == 0x2328 ||
        c == 0x23CF || c == 0x24C2 || c == 0x25B6 || c == 0x25C0 || c == 0x2B50 || c == 0x2B55 || c == 0x3030 ||
        c == 0x303D || c == 0x3297 || c == 0x3299)
        return true;
    // Regional indicators and skin tone modifiers are cut out of the large emoji block, because
    // property() gives them classes of their own.
    return inRange(c, 0x2194, 0x2199) || inRange(c, 0x21A9, 0x21AA) || inRange(c, 0x231A, 0x231B) ||
           inRange(c, 0x23E9, 0x23F3) || inRange(c, 0x23F8, 0x23FA) || inRange(c, 0x25AA, 0x25AB) ||
           inRange(c, 0x25FB, 0x25FE) || inRange(c, 0x2600, 0x27BF) || inRange(c, 0x2934, 0x2935) ||
           inRange(c, 0x2B05, 0x2B07) || inRange(c, 0x2B1B, 0x2B1C) ||
           (inRange(c, 0x1F000, 0x1FAFF) && !inRange(c, 0x1F1E6, 0x1F1FF) && !inRange(c, 0x1F3FB, 0x1F3FF)) ||
           inRange(c, 0x1FC00, 0x1FFFD);
}

// Characters that attach to what follows them. Many have the Format category, so property() has to
// ask here before its category lookup, which would make them Control and force a break.
bool prepend(uint32_t c) {
    return inRange(c, 0x0600, 0x0605) || c == 0x06DD || c == 0x070F || inRange(c, 0x0890, 0x0891) || c == 0x08E2 ||
           c == 0x0D4E || c == 0x110BD || c == 0x110CD || inRange(c, 0x111C2, 0x111C3);
}

/// Indic conjuncts (GB9c): a consonant, a virama that links, and the next consonant stay one cluster.
bool conjunctLinker(uint32_t c) {
    return c == 0x094D || c == 0x09CD || c == 0x0ACD || c == 0x0B4D || c == 0x0C4D || c == 0x0D4D;
}
// Covers the same scripts as the linkers above: Devanagari, Bengali, Gujarati, Oriya, Telugu and
// Malayalam. A new script needs entries in both functions.
bool conjunctConsonant(uint32_t c) {
    return inRange(c, 0x0915, 0x0939) || inRange(c, 0x0958, 0x095F) || inRange(c, 0x0978, 0x097F) ||
           inRange(c, 0x0995, 0x09A8) || inRange(c, 0x09AA, 0x09B0) || c == 0x09B2 || inRange(c, 0x09B6, 0x09B9) ||
           inRange(c, 0x09DC, 0x09DD) || c == 0x09DF || c == 0x09F0 || c == 0x09F1 || inRange(c, 0x0A95, 0x0AB9) ||
           inRange(c, 0x0B15, 0x0B39) || inRange(c, 0x0C15, 0x0C39) || inRange(c, 0x0D15, 0x0D3A);
}

// The explicit tests come first because the general category alone would misfile these characters:
// the joiner U+200D and the tag characters, for example, are Format and would end up as Control.
Gcb property(uint32_t c) {
    if (c == '\r') return Gcb::CR;
    if (c == '\n') return Gcb::LF;
    if (c == 0x200D) return Gcb::ZWJ;
    if (c == 0x200C) return Gcb::Extend;
    if (inRange(c, 0x1F1E6, 0x1F1FF)) return Gcb::RegionalIndicator;
    if (inRange(c, 0x1F3FB, 0x1F3FF) || inRange(c, 0xFF9E, 0xFF9F) || inRange(c, 0xE0020, 0xE007F)) return Gcb::Extend;
    if (prepend(c)) return Gcb::Prepend;
    if (inRange(c, 0x1100, 0x115F) || inRange(c, 0xA960, 0xA97C)) return Gcb::L;
    if (inRange(c, 0x1160, 0x11A7) || inRange(c, 0xD7B0, 0xD7C6)) return Gcb::V;
    if (inRange(c, 0x11A8, 0x11FF) || inRange(c, 0xD7CB, 0xD7FB)) return Gcb::T;
    // Precomposed Hangul comes in runs of 28 per leading consonant and vowel, the first having no
    // trailing consonant. U+AC00 and U+AC1C (offsets 0 and 28) are LV, U+AC01 is LVT.
    if (inRange(c, 0xAC00, 0xD7A3)) return (c - 0xAC00) % 28 == 0 ? Gcb::LV : Gcb::LVT;
    // Thai and Lao vowel signs whose general category is a letter, so the switch below would
    // return Other and split them from their consonant.
    if (c == 0x0E33 || c == 0x0EB3) return Gcb::SpacingMark;
    switch (hb_unicode_general_category(hb_unicode_funcs_get_default(), c)) {
        case HB_UNICODE_GENERAL_CATEGORY_CONTROL:
        case HB_UNICODE_GENERAL_CATEGORY_LINE_SEPARATOR:
        case HB_UNICODE_GENERAL_CATEGORY_PARAGRAPH_SEPARATOR:
        case HB_UNICODE_GENERAL_CATEGORY_FORMAT:
            return Gcb::Control;
        case HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK:
        case HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK:
            return Gcb::Extend;
        case HB_UNICODE_GENERAL_CATEGORY_SPACING_MARK:
            return Gcb::SpacingMark;
        default:
            return Gcb::Other;
    }
}

/// Walks clusters: feed code points in order; `breakBefore` says whether a cluster starts at each.
class Segmenter {
public:
    // Must see each code point of the text once and in order, as the answer depends on what came
    // before. The decision is made on the state as it was before c; only then is c added to it.
    bool breakBefore(uint32_t c) {
        const Gcb p = property(c);
        const bool first = !started_;
        const bool brk = first || decide(p, c);
        // State for the rules that look further back than one code point.
        if (brk) {
            // A new cluster forgets the old one's state, so the joining rules never reach across a
            // break.
            pictSeq_ = extendedPictographic(c) ? 1 : 0;
            riCount_ = 0;
            conj_ = conjunctConsonant(c) ? 1 : 0;
        } else {
            // Woman, skin tone, joiner, laptop runs 1, 1, 2, and the laptop then joins by GB11 and
            // sets 1 again, ready for a further joiner. A joiner with no pictograph before it
            // leaves 0 and joins nothing.
            if (pictSeq_ == 1 && p == Gcb::Extend) pictSeq_ = 1;
            else if (pictSeq_ == 1 && p == Gcb::ZWJ) pictSeq_ = 2;
            else if (extendedPictographic(c)) pictSeq_ = 1;
            else pictSeq_ = 0;
            // The linker test has to precede the Extend test, since viramas are Extend too and
            // would otherwise never raise the state to 2. The empty branch keeps the state, so a
            // joiner between virama and consonant does not split the conjunct.
            if (conjunctConsonant(c)) conj_ = 1;
            else if (conj_ && conjunctLinker(c)) conj_ = 2;
            else if (conj_ && (p == Gcb::Extend || p == Gcb::ZWJ)) {
            } else conj_ = 0;
        }
        // Flags are pairs of indicators. Of four in a row, the second sees a count of 1 and joins,
        // the third sees 2 and breaks, which restarts the count, and the fourth joins: two flags.
        if (p == Gcb::RegionalIndicator) ++riCount_;
        else riCount_ = 0;
        started_ = true;
        prev_ = p;
        return brk;
    }

private:
    // The first rule that matches wins, so the order matters: CR LF is kept together before the
    // control rules could part it, and a combining mark after a line feed starts its own cluster
    // because GB4 precedes GB9. It is not called for the first code point, when prev_ means
    // nothing yet.
    bool decide(Gcb p, uint32_t c) const {
        const Gcb a = prev_;
        if (a == Gcb::CR && p == Gcb::LF) return false;                                             // GB3
        if (a == Gcb::CR || a == Gcb::LF || a == Gcb::Control) return true;                         // GB4
        if (p == Gcb::CR || p == Gcb::LF || p == Gcb::Control) return true;                         // GB5
        // Conjoining jamo build one syllable: U+1100, U+1161, U+11A8 hold together by GB6 and then
        // GB7.
        if (a == Gcb::L && (p == Gcb::L || p == Gcb::V || p == Gcb::LV || p == Gcb::LVT)) return false;  // GB6
        if ((a == Gcb::LV || a == Gcb::V) && (p == Gcb::V || p == Gcb::T)) return false;            // GB7
        if ((a == Gcb::LVT || a == Gcb::T) && p == Gcb::T) return false;                            // GB8
        if (p == Gcb::Extend || p == Gcb::ZWJ) return false;                                        // GB9
        if (p == Gcb::SpacingMark) return false;                                                    // GB9a
        if (a == Gcb::Prepend) return false;                                                        // GB9b
        if (conj_ == 2 && conjunctConsonant(c)) return false;                                       // GB9c
        if (pictSeq_ == 2 && extendedPictographic(c)) return false;                                 // GB11
        if (a == Gcb::RegionalIndicator && p == Gcb::RegionalIndicator && riCount_ % 2 == 1) return false;  // GB12/13
        return true;                                                                                // GB999
    }

    bool started_ = false;
    Gcb prev_ = Gcb::Other;
    int pictSeq_ = 0;  ///< 1: in a pictograph with its extends; 2: just after its joiner
    int riCount_ = 0;  ///< regional indicators in a row so far
    int conj_ = 0;     ///< 1: after a conjunct consonant; 2: after its linking virama
};

}  // namespace

// Fills out with the byte offset of each cluster's start, followed by the text's length. "e",
// U+0301, "x" takes 4 bytes and gives 0, 3, 4; an empty text gives just 0.
void graphemeBoundaries(std::string_view s, std::vector<size_t>& out) {
    out.clear();
    Segmenter seg;
    for (size_t i = 0; i < s.size();) {
        const size_t at = i;
        // The loop has no step of its own and relies on this call to move i on.
        const uint32_t c = utf8::next(s, i);
        // A malformed byte decodes as U+FFFD, an ordinary character: a cluster of its own.
        if (seg.breakBefore(c)) out.push_back(at);
    }
    out.push_back(s.size());
    if (out.size() > 1 && out[0] != 0) out.insert(out.begin(), 0);
}

// An offset inside a cluster is fine: with boundaries 0, 3, 4, both 0 and 1 lead to 3. At or past
// the end the result is the text's length.
size_t nextGrapheme(std::string_view s, size_t i) {
    if (i >= s.size()) return s.size();
    std::vector<size_t> b;
    graphemeBoundaries(s, b);
    for (size_t x : b)
        if (x > i) return x;
    return s.size();
}

// The last boundary strictly before i, so an offset inside a cluster goes back to that cluster's
// start: with boundaries 0, 3, 4, offsets 2 and 3 both give 0, and 4 gives 3.
size_t previousGrapheme(std::string_view s, size_t i) {
    if (i == 0) return 0;
    std::vector<size_t> b;
    graphemeBoundaries(s, b);
    size_t best = 0;
    for (size_t x : b)
        if (x < i) best = x;
    return best;
}

size_t graphemeCount(std::string_view s) {
    std::vector<size_t> b;
    graphemeBoundaries(s, b);
    // The list holds at least the end offset, so this cannot wrap below zero; an empty text counts
    // 0.
    return b.size() - 1;
}

// Byte length of the first `clusters` clusters, for cutting text without splitting one. With
// boundaries 0, 3, 4, one cluster is 3 bytes; asking for more than there are gives the whole text.
size_t graphemePrefix(std::string_view s, size_t clusters) {
    std::vector<size_t> b;
    graphemeBoundaries(s, b);
    return clusters < b.size() ? b[clusters] : s.size();
}

}  // namespace engine::text
