#pragma once
// UTF-8 to positioned glyphs: bidirectional levels (FriBidi), runs of one direction, script and
// face (the fallback chain picks a face per grapheme cluster), each run shaped by HarfBuzz, the
// runs laid out in visual order. Results are cached per (string, pixel size, style), so a text
// drawn every frame is shaped once.
#include <cstdint>
#include <list>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/text/FontSet.h"

namespace engine::text {

/// One glyph of a shaped line, in visual order.
struct ShapedGlyph {
    uint32_t glyph = 0;    ///< glyph index in its face (0 is the face's missing-glyph box)
    uint16_t face = 0;     ///< index into the font set's faces
    bool rtl = false;      ///< part of a right-to-left run
    float x = 0, y = 0;    ///< pen position of the glyph from the line's left end, pixels (y down)
    float advance = 0;     ///< pixels
    uint32_t cluster = 0;  ///< byte offset in the source of the characters it draws
};

/// One line of text, shaped.
struct ShapedLine {
    std::vector<ShapedGlyph> glyphs;
    float width = 0;         ///< the advance of the whole line, pixels
    LineMetrics metrics;     ///< of the UI face at the line's size
    int pixelSize = 0;
    bool rtl = false;        ///< the paragraph's direction (its first strong character)
    int missing = 0;         ///< glyphs no face has (drawn as boxes)
    size_t bytes = 0;        ///< length of the source text

    /// The x of a caret before byte `at` (a cluster boundary; s.size() for the end), pixels.
    float caretX(size_t at) const;
};

class Shaper {
public:
    /// `capacity` lines are kept; the least recently used go first.
    explicit Shaper(FontSet& fonts, size_t capacity = 4096);
    ~Shaper();
    Shaper(const Shaper&) = delete;
    Shaper& operator=(const Shaper&) = delete;

    /// The shaped form of one line of UTF-8 (line breaks are drawn as any other character).
    /// The reference stays valid until `capacity` other lines have been shaped.
    const ShapedLine& shape(std::string_view utf8, int pixelSize, Style style = Style::Regular);

    FontSet& fonts() { return fonts_; }
    /// Lines shaped (cache misses) and looked up (hits) so far.
    size_t shapedCount() const { return shaped_; }
    size_t hitCount() const { return hits_; }
    size_t cachedLines() const { return lru_.size(); }
    void clear();

private:
    struct Entry {
        std::string key;
        ShapedLine line;
    };
    void build(std::string_view text, int pixelSize, Style style, ShapedLine& out);

    FontSet& fonts_;
    size_t capacity_;
    std::list<Entry> lru_;  ///< most recently used first
    std::unordered_map<std::string_view, std::list<Entry>::iterator> index_;
    std::string key_;
    size_t shaped_ = 0, hits_ = 0;
    void* buffer_ = nullptr;  ///< HarfBuzz's buffer, reused

    // Scratch arrays, reused from line to line.
    std::vector<uint32_t> cps_;
    std::vector<uint32_t> offsets_;
    std::vector<uint32_t> types_, brackets_;
    std::vector<uint8_t> levels_;
    std::vector<size_t> boundaries_;
};

}  // namespace engine::text
