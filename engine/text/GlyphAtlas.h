#pragma once
// Rasterised glyphs, packed into pages: 8-bit coverage pages for outlines and RGBA pages for
// colour bitmaps (emoji, scaled from their strike to the text size). Pages are added as glyphs
// arrive, up to a memory bound; past it, the shelf of glyphs used least recently is cleared and
// reused. A glyph used this frame is never evicted, so a frame can draw everything it asked for.
//
// The atlas knows no GPU: the renderer uploads the rows of a page that changed since its last
// upload (`Page::version`, `dirtyTop`, `dirtyBottom`).
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace engine::text {

class FontSet;

/// Where one glyph sits: its page and box, and how the box sits against the pen and baseline.
struct AtlasGlyph {
    int page = -1;            ///< -1: nothing to draw (a space)
    int x = 0, y = 0, w = 0, h = 0;  ///< box in the page, texels
    float left = 0, top = 0;  ///< box's left from the pen, top above the baseline, pixels
    float scale = 1;          ///< pixels a texel covers (colour bitmaps drawn larger or smaller)
    bool colour = false;
};

class GlyphAtlas {
public:
    struct Page {
        int width = 0, height = 0;
        bool colour = false;              ///< RGBA texels; otherwise one coverage byte a texel
        std::vector<uint8_t> pixels;
        uint64_t version = 0;             ///< grows with every change
        int dirtyTop = 0, dirtyBottom = 0;  ///< rows changed since `markUploaded`, [top, bottom)
    };

    /// Coverage pages are `pageSide` texels square, colour pages half that; `maxBytes` bounds
    /// the pixels of all pages together.
    explicit GlyphAtlas(FontSet& fonts, size_t maxBytes = 16u << 20, int pageSide = 1024);

    /// Starts a frame: glyphs looked up from now on count as used in it.
    void beginFrame() { ++frame_; }
    /// The glyph `glyph` of face `face` at `pixelSize`, rasterised on first use. Null when it
    /// cannot be placed (larger than a page, or every shelf is in use this frame).
    const AtlasGlyph* glyph(int face, uint32_t glyph, int pixelSize);

    const std::vector<Page>& pages() const { return pages_; }
    /// Different for every atlas made in this process, so that textures made from one atlas's
    /// pages are never taken for another's (a new atlas may sit where an old one was).
    uint64_t id() const { return id_; }
    /// The renderer has the page's pixels now.
    void markUploaded(int page);

    size_t bytes() const { return bytes_; }
    size_t maxBytes() const { return maxBytes_; }
    size_t glyphCount() const { return glyphs_.size(); }
    size_t rasterised() const { return rasterised_; }
    size_t evictions() const { return evicted_; }

private:
    struct Shelf {
        int page = 0, y = 0, height = 0, x = 0;
        uint64_t lastUse = 0;
        std::vector<uint64_t> keys;
    };
    struct Slot {
        AtlasGlyph glyph;
        int shelf = -1;
    };
    /// A place for a w x h box on a page of the given kind; -1 when there is none.
    int place(int w, int h, bool colour, int& x, int& y);
    int newShelf(int page, int h);
    void touch(int shelf);
    void dirty(Page& p, int top, int bottom);

    FontSet& fonts_;
    size_t maxBytes_;
    int pageSide_;
    std::vector<Page> pages_;
    std::vector<int> nextY_;  ///< per page, the top of its free rows
    std::vector<Shelf> shelves_;
    std::unordered_map<uint64_t, Slot> glyphs_;
    std::vector<uint8_t> scratch_;
    uint64_t frame_ = 1;
    uint64_t id_;
    size_t bytes_ = 0, rasterised_ = 0, evicted_ = 0;
};

}  // namespace engine::text
