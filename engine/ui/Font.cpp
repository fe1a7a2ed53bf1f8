#include "engine/ui/Font.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <tuple>
#include <utility>

#include "engine/ui/Utf8.h"

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#endif
#include <stb/stb_truetype.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace engine {

struct Font::Face {
    stbtt_fontinfo info;
};

// --- GlyphAtlas ---------------------------------------------------------------

const AtlasGlyph* GlyphAtlas::find(uint32_t codepoint) const {
    auto it = std::lower_bound(glyphs.begin(), glyphs.end(), codepoint,
                               [](const AtlasGlyph& g, uint32_t cp) { return g.codepoint < cp; });
    return it != glyphs.end() && it->codepoint == codepoint ? &*it : nullptr;
}

// --- Font ---------------------------------------------------------------------

Font::~Font() = default;

std::unique_ptr<Font> Font::load(const std::string& path, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error) *error = "cannot open font file '" + path + "'";
        return nullptr;
    }
    std::unique_ptr<Font> f(new Font());
    // In one read when the size is known: a face is a megabyte, and byte by byte costs milliseconds.
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    in.seekg(0, std::ios::beg);
    if (size > 0) {
        f->data_.resize(size_t(size));
        if (!in.read(reinterpret_cast<char*>(f->data_.data()), std::streamsize(size))) f->data_.clear();
    } else {
        in.clear();
        f->data_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    f->path_ = path;
    f->face_ = std::make_unique<Face>();
    const int offset = f->data_.empty() ? -1 : stbtt_GetFontOffsetForIndex(f->data_.data(), 0);
    if (offset < 0 || !stbtt_InitFont(&f->face_->info, f->data_.data(), offset)) {
        if (error) *error = "'" + path + "' is not a TrueType font";
        return nullptr;
    }
    stbtt_GetFontVMetrics(&f->face_->info, &f->ascent_, &f->descent_, &f->lineGap_);
    return f;
}

float Font::scale(float pixelSize) const { return stbtt_ScaleForMappingEmToPixels(&face_->info, pixelSize); }

float Font::ascent(float px) const { return float(ascent_) * scale(px); }
float Font::descent(float px) const { return float(descent_) * scale(px); }
float Font::lineGap(float px) const { return float(lineGap_) * scale(px); }
float Font::lineHeight(float px) const { return float(ascent_ - descent_ + lineGap_) * scale(px); }

float Font::advance(uint32_t cp, float px) const {
    int adv = 0, lsb = 0;
    stbtt_GetCodepointHMetrics(&face_->info, int(cp), &adv, &lsb);
    return float(adv) * scale(px);
}

float Font::kerning(uint32_t left, uint32_t right, float px) const {
    return float(stbtt_GetCodepointKernAdvance(&face_->info, int(left), int(right))) * scale(px);
}

bool Font::hasGlyph(uint32_t cp) const { return stbtt_FindGlyphIndex(&face_->info, int(cp)) != 0; }

float Font::measureLine(std::string_view s, float px) const {
    float w = 0;
    uint32_t prev = 0;
    for (size_t i = 0; i < s.size();) {
        const uint32_t cp = utf8::next(s, i);
        if (prev) w += kerning(prev, cp, px);
        w += advance(cp, px);
        prev = cp;
    }
    return w;
}

namespace {

/// The code points `bake` covers, plus `extra`: sorted, each once.
std::vector<int> bakedRange(const std::vector<uint32_t>& extra) {
    std::vector<int> codepoints;
    for (int c = 32; c < 127; ++c) codepoints.push_back(c);
    for (int c = 160; c < 256; ++c) codepoints.push_back(c);
    codepoints.push_back(0xFFFD);
    for (uint32_t c : extra) codepoints.push_back(int(c));
    std::sort(codepoints.begin(), codepoints.end());
    codepoints.erase(std::unique(codepoints.begin(), codepoints.end()), codepoints.end());
    return codepoints;
}

constexpr int kPadding = 1;  // texels between glyphs

/// The boxes of some glyphs at one size (padding included), as stb_truetype places and draws them.
struct GlyphBoxes {
    std::vector<int> codepoints;
    std::vector<stbtt_packedchar> packed;
    std::vector<stbrp_rect> rects;
    stbtt_pack_range range{};

    GlyphBoxes(const stbtt_fontinfo& info, std::vector<int> cps, float pixelSize)
        : codepoints(std::move(cps)), packed(codepoints.size()), rects(codepoints.size()) {
        range.font_size = STBTT_POINT_SIZE(pixelSize);  // em-height, like the metrics above
        range.array_of_unicode_codepoints = codepoints.data();
        range.num_chars = int(codepoints.size());
        range.chardata_for_range = packed.data();
        stbtt_pack_context pc;
        if (!stbtt_PackBegin(&pc, nullptr, 16, 16, 0, kPadding, nullptr)) return;
        stbtt_PackSetOversampling(&pc, 1, 1);
        stbtt_PackFontRangesGatherRects(&pc, &info, &range, 1, rects.data());
        stbtt_PackEnd(&pc);
    }
    GlyphBoxes(const GlyphBoxes&) = delete;
    GlyphBoxes& operator=(const GlyphBoxes&) = delete;
};

/// Places the boxes the way stb_truetype's own packer does: in order, left to right, in rows as
/// tall as their tallest box, a padding's width kept free at the right and bottom edges. With
/// `phases`, each box moves right and down (by at most 3 texels) until its corner sits at the
/// given place modulo 4. True when every box fits in `width` x `height`.
bool placeInRows(std::vector<stbrp_rect>& rects, int width, int height, const std::vector<std::pair<int, int>>* phases) {
    width -= kPadding;
    height -= kPadding;
    int x = 0, y = 0, bottom = 0;
    for (size_t i = 0; i < rects.size(); ++i) {
        stbrp_rect& r = rects[i];
        auto corner = [&](int cx, int cy) {
            if (!phases) return std::pair<int, int>(cx, cy);
            const auto& [px, py] = (*phases)[i];
            return std::pair<int, int>(cx + ((px - cx) & 3), cy + ((py - cy) & 3));
        };
        auto [rx, ry] = corner(x, y);
        if (rx + r.w > width) {
            x = 0;
            y = bottom;
            std::tie(rx, ry) = corner(x, y);
        }
        if (ry + r.h > height) return false;
        r.x = rx;
        r.y = ry;
        r.was_packed = 1;
        x = rx + r.w;
        bottom = std::max(bottom, ry + r.h);
    }
    return true;
}

/// Draws the glyphs into the first of `sizes` (width, height) that holds them all; an atlas of
/// width 0 when none does. Placing boxes costs little, drawing glyphs is the work: it is done once.
void drawInto(const stbtt_fontinfo& info, GlyphBoxes& boxes, const std::vector<std::pair<int, int>>& sizes,
              const std::vector<std::pair<int, int>>* phases, GlyphAtlas& atlas) {
    if (boxes.codepoints.empty()) return;
    for (const auto& [w, h] : sizes) {
        if (!placeInRows(boxes.rects, w, h, phases)) continue;
        std::vector<uint8_t> pixels(size_t(w) * size_t(h));
        stbtt_pack_context pc;
        if (!stbtt_PackBegin(&pc, pixels.data(), w, h, 0, kPadding, nullptr)) return;
        stbtt_PackSetOversampling(&pc, 1, 1);
        const int ok = stbtt_PackFontRangesRenderIntoRects(&pc, &info, &boxes.range, 1, boxes.rects.data());
        stbtt_PackEnd(&pc);
        if (!ok) return;
        atlas.width = w;
        atlas.height = h;
        atlas.pixels = std::move(pixels);
        for (size_t i = 0; i < boxes.codepoints.size(); ++i) {
            const stbtt_packedchar& p = boxes.packed[i];
            atlas.glyphs.push_back({uint32_t(boxes.codepoints[i]), p.x0, p.y0, p.x1, p.y1, p.xoff, p.yoff, p.xoff2,
                                    p.yoff2, p.xadvance});
        }
        return;
    }
}

/// The square sides `bake` tries, smallest first.
std::vector<std::pair<int, int>> fullAtlasSizes(int maxSide) {
    std::vector<std::pair<int, int>> sizes;
    for (int side = 256; side <= maxSide; side *= 2) sizes.emplace_back(side, side);
    return sizes;
}

}  // namespace

GlyphAtlas Font::emptyAtlas(float pixelSize) const {
    GlyphAtlas atlas;
    atlas.pixelHeight = pixelSize;
    atlas.ascent = ascent(pixelSize);
    atlas.descent = descent(pixelSize);
    atlas.lineGap = lineGap(pixelSize);
    return atlas;
}

GlyphAtlas Font::bake(float pixelSize, const std::vector<uint32_t>& extra, int maxSide) const {
    GlyphAtlas atlas = emptyAtlas(pixelSize);
    GlyphBoxes boxes(face_->info, bakedRange(extra), pixelSize);
    drawInto(face_->info, boxes, fullAtlasSizes(maxSide), nullptr, atlas);
    return atlas;
}

GlyphAtlas Font::bakeGlyphs(float pixelSize, std::vector<uint32_t> wanted, int maxSide) const {
    GlyphAtlas atlas = emptyAtlas(pixelSize);
    std::sort(wanted.begin(), wanted.end());
    wanted.erase(std::unique(wanted.begin(), wanted.end()), wanted.end());
    GlyphBoxes boxes(face_->info, std::vector<int>(wanted.begin(), wanted.end()), pixelSize);

    // Each glyph keeps its place in the full atlas modulo 4 texels, so that the two smaller mip
    // levels average the same texels and text looks as it does from the full atlas.
    GlyphBoxes full(face_->info, bakedRange({}), pixelSize);
    std::vector<std::pair<int, int>> phases(boxes.codepoints.size(), {0, 0});
    for (const auto& [w, h] : fullAtlasSizes(maxSide)) {
        if (!placeInRows(full.rects, w, h, nullptr)) continue;
        for (size_t i = 0; i < boxes.codepoints.size(); ++i) {
            const auto at = std::lower_bound(full.codepoints.begin(), full.codepoints.end(), boxes.codepoints[i]);
            if (at == full.codepoints.end() || *at != boxes.codepoints[i]) continue;
            const stbrp_rect& r = full.rects[size_t(at - full.codepoints.begin())];
            phases[i] = {r.x & 3, r.y & 3};
        }
        break;
    }

    std::vector<std::pair<int, int>> sizes;
    for (int w = 16; w <= maxSide; w *= 2) {
        if (w > 16) sizes.emplace_back(w, w / 2);
        sizes.emplace_back(w, w);
    }
    drawInto(face_->info, boxes, sizes, &phases, atlas);
    return atlas;
}

// --- layoutText ---------------------------------------------------------------

void layoutText(const Font& font, std::string_view s, float px, float maxWidth, bool wrap, std::vector<TextLine>& out) {
    out.clear();
    size_t lineStart = 0;
    float width = 0;
    size_t lastSpace = std::string_view::npos;  // byte offset of the last space on the line
    float widthAtSpace = 0;
    uint32_t prev = 0;
    size_t i = 0;
    while (i < s.size()) {
        const size_t at = i;
        const uint32_t cp = utf8::next(s, i);
        if (cp == '\n') {
            out.push_back({lineStart, at, width});
            lineStart = i;
            width = 0;
            lastSpace = std::string_view::npos;
            prev = 0;
            continue;
        }
        const float w = (prev ? font.kerning(prev, cp, px) : 0.0f) + font.advance(cp, px);
        if (wrap && width + w > maxWidth && at > lineStart && cp != ' ') {
            if (lastSpace != std::string_view::npos) {
                // Break at the space; the space itself belongs to neither line.
                out.push_back({lineStart, lastSpace, widthAtSpace});
                lineStart = lastSpace + 1;
                width = font.measureLine(s.substr(lineStart, at - lineStart), px);
            } else {
                out.push_back({lineStart, at, width});
                lineStart = at;
                width = 0;
            }
            lastSpace = std::string_view::npos;
            prev = 0;
            i = at;  // measure this character again on the new line
            continue;
        }
        if (cp == ' ') {
            lastSpace = at;
            widthAtSpace = width;
        }
        width += w;
        prev = cp;
    }
    out.push_back({lineStart, s.size(), width});
}

}  // namespace engine
