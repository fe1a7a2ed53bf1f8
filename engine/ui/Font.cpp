#include "engine/ui/Font.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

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
    f->data_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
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

GlyphAtlas Font::bake(float pixelSize, const std::vector<uint32_t>& extra, int maxSide) const {
    std::vector<int> codepoints;
    for (int c = 32; c < 127; ++c) codepoints.push_back(c);
    for (int c = 160; c < 256; ++c) codepoints.push_back(c);
    codepoints.push_back(0xFFFD);
    for (uint32_t c : extra) codepoints.push_back(int(c));
    std::sort(codepoints.begin(), codepoints.end());
    codepoints.erase(std::unique(codepoints.begin(), codepoints.end()), codepoints.end());

    GlyphAtlas atlas;
    atlas.pixelHeight = pixelSize;
    atlas.ascent = ascent(pixelSize);
    atlas.descent = descent(pixelSize);
    atlas.lineGap = lineGap(pixelSize);
    std::vector<stbtt_packedchar> packed(codepoints.size());
    for (int side = 256; side <= maxSide; side *= 2) {
        std::vector<uint8_t> pixels(size_t(side) * size_t(side));
        stbtt_pack_context pc;
        if (!stbtt_PackBegin(&pc, pixels.data(), side, side, 0, 1, nullptr)) break;
        stbtt_PackSetOversampling(&pc, 1, 1);
        stbtt_pack_range range{};
        range.font_size = STBTT_POINT_SIZE(pixelSize);  // em-height, like the metrics above
        range.array_of_unicode_codepoints = codepoints.data();
        range.num_chars = int(codepoints.size());
        range.chardata_for_range = packed.data();
        const int ok = stbtt_PackFontRanges(&pc, data_.data(), 0, &range, 1);
        stbtt_PackEnd(&pc);
        if (!ok) continue;
        atlas.width = atlas.height = side;
        atlas.pixels = std::move(pixels);
        for (size_t i = 0; i < codepoints.size(); ++i) {
            const stbtt_packedchar& p = packed[i];
            atlas.glyphs.push_back({uint32_t(codepoints[i]), p.x0, p.y0, p.x1, p.y1, p.xoff, p.yoff, p.xoff2,
                                    p.yoff2, p.xadvance});
        }
        break;
    }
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
