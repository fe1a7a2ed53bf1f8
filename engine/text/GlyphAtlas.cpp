/*
 * Serves glyph images out of packed pages and rasterises the ones it does not hold yet. A lookup
 * goes to the glyph map first; on a miss the face comes from the FontSet, FreeType draws into a
 * scratch buffer, place() finds room on a shelf, and the texels are copied in and their rows
 * marked dirty. Shelves are full-width strips of a page, filled from left to right and emptied
 * only as a whole. The frame counter ties this together: lookups stamp shelves with it, and
 * eviction passes over shelves stamped with the current frame.
 */
#include "engine/text/GlyphAtlas.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

#include "engine/text/FaceData.h"
#include "engine/text/FontSet.h"

namespace engine::text {

namespace {

constexpr int kPad = 1;  // free texels around each glyph, so that filtering never reads a neighbour

// Face in the top 8 bits, size in 16 bits from bit 32, glyph index in the low 32. Face 2, size 16,
// glyph 5 gives 0x0200001000000005. Keys stay distinct only for face indices below 256 and sizes
// below 65536.
uint64_t keyOf(int face, uint32_t glyph, int px) {
    return (uint64_t(uint32_t(face) & 0xff) << 56) | (uint64_t(uint32_t(px) & 0xffff) << 32) | glyph;
}

}  // namespace

GlyphAtlas::GlyphAtlas(FontSet& fonts, size_t maxBytes, int pageSide)
    : fonts_(fonts), maxBytes_(maxBytes), pageSide_(std::max(64, pageSide)) {
    // Counting starts at 1, so no atlas has id 0; the counter is atomic because atlases may be
    // made on several threads.
    static std::atomic<uint64_t> made{0};
    id_ = ++made;
}

void GlyphAtlas::markUploaded(int page) {
    Page& p = pages_[size_t(page)];
    // An empty range (bottom <= top) is what dirty() takes as "nothing pending". The version stays
    // as it is, since the pixels did not change.
    p.dirtyTop = p.dirtyBottom = 0;
}

void GlyphAtlas::dirty(Page& p, int top, int bottom) {
    // One range is kept per page, so it also covers untouched rows between two changes: 10 to 20
    // and then 40 to 50 becomes 10 to 50.
    if (p.dirtyBottom <= p.dirtyTop) {
        p.dirtyTop = top;
        p.dirtyBottom = bottom;
    } else {
        p.dirtyTop = std::min(p.dirtyTop, top);
        p.dirtyBottom = std::max(p.dirtyBottom, bottom);
    }
    ++p.version;
}

void GlyphAtlas::touch(int shelf) { shelves_[size_t(shelf)].lastUse = frame_; }

// Takes the next h free rows of the page; the caller has checked that they fit. Shelves are never
// removed, so the returned index stays valid for the slots that store it.
int GlyphAtlas::newShelf(int page, int h) {
    Shelf s;
    s.page = page;
    s.y = nextY_[size_t(page)];
    s.height = h;
    shelves_.push_back(std::move(s));
    nextY_[size_t(page)] += h;
    return int(shelves_.size() - 1);
}

// Tries the cheapest room first: an existing shelf, a new shelf on an existing page, a new page,
// and last a cleared shelf. On success x and y are the box's top left corner, and the shelf's
// width is already used up.
int GlyphAtlas::place(int w, int h, bool colour, int& x, int& y) {
    const int side = colour ? pageSide_ / 2 : pageSide_;
    if (w > side || h > side) return -1;
    // Shelves are a little taller than asked, so that glyphs of nearby heights share them.
    const int shelfH = std::min(side, (h + 3) & ~3);
    // The upper limit keeps small glyphs from wasting tall shelves. A box 13 high asks for a shelf
    // of 16 and accepts existing ones from 13 to 24.
    auto fits = [&](const Shelf& s) {
        return pages_[size_t(s.page)].colour == colour && s.height >= h && s.height <= shelfH + shelfH / 2 &&
               s.x + w <= side;
    };
    int found = -1;
    for (size_t i = 0; i < shelves_.size() && found < 0; ++i)
        if (fits(shelves_[i])) found = int(i);
    if (found < 0)
        for (size_t p = 0; p < pages_.size() && found < 0; ++p)
            if (pages_[p].colour == colour && nextY_[p] + shelfH <= side) found = newShelf(int(p), shelfH);
    if (found < 0) {
        const size_t pageBytes = size_t(side) * size_t(side) * (colour ? 4 : 1);
        // The first page is made even if it alone exceeds the bound, as otherwise nothing could be
        // drawn. With the default side, a coverage page (1024 x 1024 x 1) and a colour page (512 x
        // 512 x 4) both take 1 MiB.
        if (bytes_ + pageBytes <= maxBytes_ || pages_.empty()) {
            Page p;
            p.width = p.height = side;
            p.colour = colour;
            p.pixels.assign(pageBytes, 0);
            pages_.push_back(std::move(p));
            nextY_.push_back(0);
            bytes_ += pageBytes;
            found = newShelf(int(pages_.size() - 1), shelfH);
        }
    }
    if (found < 0) {
        // Full: clear the least recently used shelf that is tall enough and not used this frame.
        for (size_t i = 0; i < shelves_.size(); ++i) {
            const Shelf& s = shelves_[i];
            if (pages_[size_t(s.page)].colour != colour || s.height < h || s.lastUse >= frame_) continue;
            if (found < 0 || s.lastUse < shelves_[size_t(found)].lastUse) found = int(i);
        }
        if (found < 0) return -1;
        Shelf& s = shelves_[size_t(found)];
        // The map entries go before the texels are reused, or a lookup would return a box that now
        // shows another glyph. This also ends the life of pointers glyph() gave out for them.
        for (uint64_t k : s.keys) glyphs_.erase(k);
        evicted_ += s.keys.size();
        s.keys.clear();
        s.x = 0;
        Page& p = pages_[size_t(s.page)];
        const size_t bpp = p.colour ? 4 : 1;
        // A shelf spans the page's width, so one run of whole rows clears it, padding included.
        std::memset(p.pixels.data() + size_t(s.y) * size_t(p.width) * bpp, 0,
                    size_t(s.height) * size_t(p.width) * bpp);
        dirty(p, s.y, s.y + s.height);
    }
    Shelf& s = shelves_[size_t(found)];
    x = s.x;
    y = s.y;
    s.x += w;
    return found;
}

// The pointer stays good until the glyph's shelf is cleared, since unordered_map does not move its
// elements when it grows. Failures return null without being cached, so a later call tries again.
const AtlasGlyph* GlyphAtlas::glyph(int face, uint32_t id, int px) {
    const uint64_t key = keyOf(face, id, px);
    if (auto it = glyphs_.find(key); it != glyphs_.end()) {
        if (it->second.shelf >= 0) touch(it->second.shelf);
        return &it->second.glyph;
    }
    FaceData* f = fonts_.data(face);
    if (!f || px <= 0) return nullptr;
    FT_Face ft = f->ft;
    AtlasGlyph g;
    int bw = 0, bh = 0;
    // A colour face without a bitmap strike goes down the outline path and lands on a coverage
    // page.
    const bool colour = f->spec.colour && f->strikePpem > 0;
    scratch_.clear();
    if (colour) {
        if (FT_Load_Glyph(ft, id, FT_LOAD_COLOR) != 0) return nullptr;
        const FT_Bitmap& bm = ft->glyph->bitmap;
        if (bm.pixel_mode != FT_PIXEL_MODE_BGRA || bm.width == 0) {
            // An empty slot has page -1 and shelf -1: later lookups find it at once, and eviction
            // never removes it as no shelf lists its key.
            glyphs_[key] = Slot{};
            return &glyphs_[key].glyph;
        }
        // Scale the strike to the text size by averaging each destination texel's area.
        const float k = float(px) / float(f->strikePpem);
        // A 136 x 128 bitmap from a strike of 128, wanted at 32, has k = 0.25 and becomes 34 x 32;
        // each texel then averages 4 x 4 source texels. The minimum of 1 keeps thin glyphs from
        // vanishing.
        bw = std::max(1, int(std::lround(float(bm.width) * k)));
        bh = std::max(1, int(std::lround(float(bm.rows) * k)));
        scratch_.assign(size_t(bw) * size_t(bh) * 4, 0);
        const float sx = float(bm.width) / float(bw), sy = float(bm.rows) / float(bh);
        for (int y = 0; y < bh; ++y)
            for (int x = 0; x < bw; ++x) {
                float acc[4] = {0, 0, 0, 0};
                // The end is at least one past the start, so enlarging a strike still reads a
                // source texel for each destination texel.
                const int x0 = int(float(x) * sx), x1 = std::max(x0 + 1, int(float(x + 1) * sx));
                const int y0 = int(float(y) * sy), y1 = std::max(y0 + 1, int(float(y + 1) * sy));
                int count = 0;
                for (int yy = y0; yy < y1 && yy < int(bm.rows); ++yy)
                    for (int xx = x0; xx < x1 && xx < int(bm.width); ++xx) {
                        const uint8_t* s = bm.buffer + ptrdiff_t(yy) * bm.pitch + xx * 4;
                        for (int c = 0; c < 4; ++c) acc[c] += s[c];
                        ++count;
                    }
                if (!count) continue;
                uint8_t* d = &scratch_[(size_t(y) * size_t(bw) + size_t(x)) * 4];
                // Colours are averaged while premultiplied and divided by alpha afterwards, so
                // transparent texels do not darken the edges. An average red of 64 with alpha 128
                // comes out as 127.
                const float a = acc[3] / float(count);
                // BGRA with premultiplied alpha in, RGBA with straight alpha out.
                const float un = a > 0 ? 255.0f / a : 0.0f;
                d[0] = uint8_t(std::min(255.0f, acc[2] / float(count) * un));
                d[1] = uint8_t(std::min(255.0f, acc[1] / float(count) * un));
                d[2] = uint8_t(std::min(255.0f, acc[0] / float(count) * un));
                d[3] = uint8_t(std::lround(a));
            }
        g.left = float(ft->glyph->bitmap_left) * k;
        g.top = float(ft->glyph->bitmap_top) * k;
        g.colour = true;
    } else {
        // Setting the size is skipped when the face already has it; code that resizes this FT_Face
        // elsewhere must keep sizedAt in step.
        if (f->sizedAt != px) {
            FT_Set_Pixel_Sizes(ft, 0, FT_UInt(px));
            f->sizedAt = px;
        }
        if (FT_Load_Glyph(ft, id, FT_LOAD_DEFAULT | FT_LOAD_TARGET_LIGHT) != 0 ||
            FT_Render_Glyph(ft->glyph, FT_RENDER_MODE_LIGHT) != 0)
            return nullptr;
        const FT_Bitmap& bm = ft->glyph->bitmap;
        bw = int(bm.width);
        bh = int(bm.rows);
        if (bw > 0 && bh > 0) {
            scratch_.resize(size_t(bw) * size_t(bh));
            // FreeType's rows are pitch bytes apart, which can be more than the width, while
            // scratch_ is tightly packed.
            for (int y = 0; y < bh; ++y)
                std::memcpy(&scratch_[size_t(y) * size_t(bw)], bm.buffer + ptrdiff_t(y) * bm.pitch, size_t(bw));
        }
        g.left = float(ft->glyph->bitmap_left);
        g.top = float(ft->glyph->bitmap_top);
    }
    ++rasterised_;
    if (bw <= 0 || bh <= 0) {
        glyphs_[key] = Slot{};  // nothing to draw, but nothing to rasterise again either
        return &glyphs_[key].glyph;
    }
    int x = 0, y = 0;
    // The box includes the padding: a 10 x 12 glyph asks for 12 x 14. Placed at x = 24, its texels
    // start at 25 and the next box at 36.
    const int shelf = place(bw + 2 * kPad, bh + 2 * kPad, colour, x, y);
    if (shelf < 0) return nullptr;
    // Taken only after place(), which may add a page and so move the elements of pages_.
    Page& p = pages_[size_t(shelves_[size_t(shelf)].page)];
    const size_t bpp = colour ? 4 : 1;
    for (int row = 0; row < bh; ++row)
        std::memcpy(&p.pixels[(size_t(y + kPad + row) * size_t(p.width) + size_t(x + kPad)) * bpp],
                    &scratch_[size_t(row) * size_t(bw) * bpp], size_t(bw) * bpp);
    dirty(p, y, y + bh + 2 * kPad);
    g.page = shelves_[size_t(shelf)].page;
    g.x = x + kPad;
    g.y = y + kPad;
    g.w = bw;
    g.h = bh;
    // The key lets eviction find this glyph's map entry, and the touch protects the shelf from the
    // next miss in this same frame.
    shelves_[size_t(shelf)].keys.push_back(key);
    touch(shelf);
    Slot& slot = glyphs_[key];
    slot.glyph = g;
    slot.shelf = shelf;
    return &slot.glyph;
}

}  // namespace engine::text
