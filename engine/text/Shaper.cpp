/*
 * Turns a line of UTF-8 into glyphs with pen positions and keeps the results in a
 * least-recently-used cache. shape() answers from the cache or has build() fill a new entry, and
 * caretX() reads the finished glyphs through their byte offsets. build() works in code-point
 * indices and returns to bytes through offsets_, since cluster boundaries and carets are in bytes.
 * The key, scratch arrays and HarfBuzz buffer are reused, so calls on one Shaper must not overlap.
 */
#include "engine/text/Shaper.h"

#include <fribidi.h>

#include <algorithm>
#include <cmath>

#include "engine/text/FaceData.h"
#include "engine/text/Graphemes.h"
#include "engine/text/Utf8.h"

namespace engine::text {

namespace {

hb_buffer_t* hbBuffer(void* p) { return static_cast<hb_buffer_t*>(p); }

bool neutralScript(hb_script_t s) {
    return s == HB_SCRIPT_COMMON || s == HB_SCRIPT_INHERITED || s == HB_SCRIPT_UNKNOWN;
}

uint32_t groupOf(hb_script_t s) {
    switch (s) {
        case HB_SCRIPT_LATIN:
        case HB_SCRIPT_GREEK:
        case HB_SCRIPT_CYRILLIC:
            return kLatin;
        case HB_SCRIPT_ARABIC:
            return kArabic;
        case HB_SCRIPT_HEBREW:
            return kHebrew;
        case HB_SCRIPT_DEVANAGARI:
            return kDevanagari;
        case HB_SCRIPT_THAI:
            return kThai;
        case HB_SCRIPT_HAN:
        case HB_SCRIPT_HIRAGANA:
        case HB_SCRIPT_KATAKANA:
        case HB_SCRIPT_HANGUL:
        case HB_SCRIPT_BOPOMOFO:
            return kCjk;
        default:
            return kCommon;
    }
}

// A symbol in U+2600 to U+27BF counts only in company: U+2600 alone gives false, U+2600 U+FE0F
// gives true.
bool emojiLike(const uint32_t* cps, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        const uint32_t c = cps[i];
        if (c == 0xFE0F || c == 0x20E3 || (c >= 0x1F000 && c <= 0x1FAFF) || (c >= 0x2600 && c <= 0x27BF && n > 1) ||
            c == 0x200D)
            return true;
    }
    return false;
}

/// One run: code points [begin, end) of one level, script and face.
struct Run {
    // Indices into cps_, not bytes.
    size_t begin, end;
    uint8_t level;
    hb_script_t script;
    int face;
};

}  // namespace

float ShapedLine::caretX(size_t at) const {
    if (glyphs.empty()) return rtl ? width : 0.0f;
    if (at < bytes) {
        // The glyph that draws the first character at or after the caret: its leading edge.
        const ShapedGlyph* best = nullptr;
        // Glyphs are in visual order, so clusters may run backwards and the whole line has to be
        // searched.
        for (const ShapedGlyph& g : glyphs)
            if (g.cluster >= at && (!best || g.cluster < best->cluster)) best = &g;
        if (best) return best->rtl ? best->x + best->advance : best->x;
    }
    // After the last character: the trailing edge of the glyph that draws it.
    const ShapedGlyph* last = &glyphs[0];
    for (const ShapedGlyph& g : glyphs)
        if (g.cluster >= last->cluster) last = &g;
    return last->rtl ? last->x : last->x + last->advance;
}

Shaper::Shaper(FontSet& fonts, size_t capacity) : fonts_(fonts), capacity_(std::max<size_t>(capacity, 16)) {
    buffer_ = hb_buffer_create();
}

Shaper::~Shaper() { hb_buffer_destroy(hbBuffer(buffer_)); }

void Shaper::clear() {
    // index_ holds views into the keys owned by lru_, so it goes first. References returned by
    // shape() end here too.
    index_.clear();
    lru_.clear();
}

const ShapedLine& Shaper::shape(std::string_view text, int px, Style style) {
    // The key: the text, then the size and style after a byte no UTF-8 text ends with.
    key_.assign(text);
    key_.push_back('\xff');
    key_.push_back(char(px & 0xff));
    key_.push_back(char((px >> 8) & 0xff));
    key_.push_back(char(style));
    if (auto it = index_.find(key_); it != index_.end()) {
        ++hits_;
        // splice relinks the node without moving it, so the iterator and the key view in index_
        // stay valid.
        lru_.splice(lru_.begin(), lru_, it->second);
        return it->second->line;
    }
    ++shaped_;
    if (lru_.size() >= capacity_) {
        // Erase before the pop: the view in index_ points into the entry's own key.
        index_.erase(lru_.back().key);
        lru_.pop_back();
    }
    lru_.emplace_front();
    Entry& e = lru_.front();
    e.key = key_;
    build(text, px, style, e.line);
    // The view must be of e.key, which stays put in its list node, not of key_, which the next
    // call overwrites.
    index_.emplace(std::string_view(e.key), lru_.begin());
    return e.line;
}

void Shaper::build(std::string_view text, int px, Style style, ShapedLine& out) {
    out = ShapedLine{};
    out.pixelSize = px;
    out.bytes = text.size();
    out.metrics = fonts_.metrics(float(px), style);

    cps_.clear();
    offsets_.clear();
    for (size_t i = 0; i < text.size();) {
        offsets_.push_back(uint32_t(i));
        cps_.push_back(utf8::next(text, i));
    }
    const size_t n = cps_.size();
    // A closing sentinel, so that offsets_[n] is the end of the text: "aé" gives 0, 1, 3.
    offsets_.push_back(uint32_t(text.size()));
    if (n == 0) return;

    // Bidirectional levels of the paragraph; its direction comes from its first strong character.
    types_.resize(n);
    brackets_.resize(n);
    levels_.resize(n);
    static_assert(sizeof(FriBidiChar) == sizeof(uint32_t) && sizeof(FriBidiCharType) == sizeof(uint32_t));
    const auto* chars = reinterpret_cast<const FriBidiChar*>(cps_.data());
    auto* types = reinterpret_cast<FriBidiCharType*>(types_.data());
    auto* brackets = reinterpret_cast<FriBidiBracketType*>(brackets_.data());
    fribidi_get_bidi_types(chars, FriBidiStrIndex(n), types);
    fribidi_get_bracket_types(chars, FriBidiStrIndex(n), types, brackets);
    // ON leaves the direction open; FriBidi writes the one it resolves back into base.
    FriBidiParType base = FRIBIDI_PAR_ON;
    if (!fribidi_get_par_embedding_levels_ex(types, brackets, FriBidiStrIndex(n), &base,
                                             reinterpret_cast<FriBidiLevel*>(levels_.data())))
        std::fill(levels_.begin(), levels_.end(), uint8_t(0));
    out.rtl = FRIBIDI_IS_RTL(base);

    // Clusters: each gets a script (neutral ones take their neighbour's) and a face.
    graphemeBoundaries(text, boundaries_);
    hb_unicode_funcs_t* uf = hb_unicode_funcs_get_default();
    struct Cluster {
        size_t begin, end;
        hb_script_t script;
        int face;
    };
    std::vector<Cluster> clusters;
    clusters.reserve(boundaries_.size());
    size_t cp = 0;
    for (size_t b = 0; b + 1 < boundaries_.size(); ++b) {
        const size_t begin = cp;
        while (cp < n && offsets_[cp] < boundaries_[b + 1]) ++cp;
        hb_script_t script = HB_SCRIPT_COMMON;
        for (size_t i = begin; i < cp; ++i)
            if (const hb_script_t s = hb_unicode_script(uf, cps_[i]); !neutralScript(s)) {
                script = s;
                break;
            }
        clusters.push_back({begin, cp, script, 0});
    }
    // Scripts are still unresolved here: a neutral cluster that cannot keep the face before it is
    // picked for under the common group.
    for (size_t i = 0; i < clusters.size(); ++i) {
        Cluster& c = clusters[i];
        const uint32_t* first = &cps_[c.begin];
        const size_t count = c.end - c.begin;
        const bool emoji = emojiLike(first, count);
        // Spaces, digits and punctuation stay in the face of the letters before them where it
        // has them, so that a run is not split and an Arabic name keeps its own digits.
        const int before = i > 0 ? clusters[i - 1].face : -1;
        // A colour face is not carried on, so a space or digit after an emoji gets a fresh pick.
        if (before >= 0 && neutralScript(c.script) && !emoji && !fonts_.spec(before).colour &&
            fonts_.covers(before, first, count)) {
            c.face = before;
            continue;
        }
        c.face = fonts_.pick(first, count, groupOf(c.script) | (emoji ? kEmoji : 0u), style);
    }
    // Forward, a neutral cluster takes the script before it; the backward pass then serves those
    // at the start. In "12 abc" the first three clusters become Latin only in the second pass, and
    // text with no letters stays common.
    hb_script_t last = HB_SCRIPT_COMMON;
    for (Cluster& c : clusters) {
        if (neutralScript(c.script)) c.script = last;
        else last = c.script;
    }
    last = HB_SCRIPT_COMMON;
    for (size_t i = clusters.size(); i-- > 0;) {
        if (clusters[i].script == HB_SCRIPT_COMMON) clusters[i].script = last;
        else last = clusters[i].script;
    }

    // Runs: split where the level changes, or at a cluster where the script or face changes.
    std::vector<Run> runs;
    for (const Cluster& c : clusters)
        for (size_t i = c.begin; i < c.end; ++i) {
            const uint8_t level = levels_[i];
            if (!runs.empty() && runs.back().level == level && runs.back().script == c.script &&
                runs.back().face == c.face) {
                runs.back().end = i + 1;
                continue;
            }
            runs.push_back({i, i + 1, level, c.script, c.face});
        }

    // Visual order of the runs (rule L2): from the highest level down to the lowest odd one,
    // reverse every stretch of runs at that level or above.
    uint8_t highest = 0, lowestOdd = 255;
    for (const Run& r : runs) {
        highest = std::max(highest, r.level);
        if (r.level & 1) lowestOdd = std::min(lowestOdd, r.level);
    }
    // Levels 0 1 2 1 0 for runs A B C D E: level 2 reverses C alone, level 1 turns B C D into D C
    // B, giving A D C B E. With no odd level, lowestOdd stays 255 and nothing moves. Only whole
    // runs are swapped, since HarfBuzz already returns a right-to-left run's glyphs from left to
    // right.
    for (int level = highest; level >= int(lowestOdd) && level > 0; --level) {
        for (size_t i = 0; i < runs.size();) {
            if (runs[i].level < level) {
                ++i;
                continue;
            }
            size_t j = i;
            while (j < runs.size() && runs[j].level >= level) ++j;
            std::reverse(runs.begin() + ptrdiff_t(i), runs.begin() + ptrdiff_t(j));
            i = j;
        }
    }

    hb_buffer_t* buf = hbBuffer(buffer_);
    float pen = 0;
    for (const Run& r : runs) {
        FaceData* f = fonts_.data(r.face);
        // A run whose face has no data adds neither glyphs nor width.
        if (!f) continue;
        hb_buffer_clear_contents(buf);
        // The whole line is passed with the run as a window into it, so HarfBuzz sees the
        // neighbouring characters and Arabic letters can join across a run's edge. Cluster values
        // come back as indices into cps_.
        hb_buffer_add_codepoints(buf, cps_.data(), int(n), unsigned(r.begin), int(r.end - r.begin));
        const bool rtl = (r.level & 1) != 0;
        hb_buffer_set_direction(buf, rtl ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
        hb_buffer_set_script(buf, r.script);
        hb_buffer_set_language(buf, hb_language_get_default());
        // Characters keep their own cluster values where shaping allows, instead of being merged
        // by grapheme, and the values run in one direction within a run.
        hb_buffer_set_cluster_level(buf, HB_BUFFER_CLUSTER_LEVEL_MONOTONE_CHARACTERS);
        // Set for each run because the font object belongs to the face, and lines of other sizes
        // use it too. The factor 64 gives steps of 1/64 pixel, divided out again below.
        hb_font_set_scale(f->hb, px * 64, px * 64);
        hb_shape(f->hb, buf, nullptr, 0);
        unsigned count = 0;
        const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buf, &count);
        const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buf, &count);
        for (unsigned g = 0; g < count; ++g) {
            ShapedGlyph sg;
            sg.glyph = info[g].codepoint;
            sg.face = uint16_t(r.face);
            sg.rtl = rtl;
            sg.x = pen + float(pos[g].x_offset) / 64.0f;
            // HarfBuzz counts y upwards, the line downwards.
            sg.y = -float(pos[g].y_offset) / 64.0f;
            sg.advance = float(pos[g].x_advance) / 64.0f;
            sg.cluster = offsets_[std::min<size_t>(info[g].cluster, n)];
            if (sg.glyph == 0) ++out.missing;
            out.glyphs.push_back(sg);
            pen += sg.advance;
        }
    }
    out.width = pen;
}

}  // namespace engine::text
