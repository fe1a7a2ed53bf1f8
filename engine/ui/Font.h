#pragma once
// TrueType fonts through stb_truetype: metrics for layout, and glyph atlases for the renderer.
//
// [SECTION] Font          a loaded face: vertical metrics, advances, kerning, measuring
// [SECTION] GlyphAtlas    a baked 8-bit coverage bitmap with per-glyph quads
// [SECTION] layoutText    line breaking shared by the UI and the renderer
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

/// One glyph in an atlas: its place in the bitmap and how it sits on the baseline.
struct AtlasGlyph {
    uint32_t codepoint = 0;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  ///< atlas pixels
    float xoff = 0, yoff = 0;            ///< top-left of the quad from the pen, pixels (y down)
    float xoff2 = 0, yoff2 = 0;          ///< bottom-right of the quad from the pen
    float advance = 0;                   ///< pen movement, pixels
};

/// 8-bit coverage (one byte a pixel, row major) of a set of glyphs baked at one pixel height.
struct GlyphAtlas {
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;
    float pixelHeight = 0;        ///< the size the glyphs were baked at
    float ascent = 0, descent = 0, lineGap = 0;  ///< pixels at that size; descent is negative
    std::vector<AtlasGlyph> glyphs;  ///< sorted by code point
    /// The glyph for a code point, or null when it was not baked.
    const AtlasGlyph* find(uint32_t codepoint) const;
};

class Font {
public:
    /// Reads a .ttf file; null when the file is missing or is not a font (`error` says why).
    static std::unique_ptr<Font> load(const std::string& path, std::string* error = nullptr);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    const std::string& path() const { return path_; }

    /// Vertical metrics at a pixel size (the em height of the face): descent is negative.
    float ascent(float pixelSize) const;
    float descent(float pixelSize) const;
    float lineGap(float pixelSize) const;
    /// Baseline-to-baseline distance.
    float lineHeight(float pixelSize) const;
    /// Horizontal pen movement of one glyph, and the kerning between a pair, pixels.
    float advance(uint32_t codepoint, float pixelSize) const;
    float kerning(uint32_t left, uint32_t right, float pixelSize) const;
    /// Width of one line of UTF-8 text (no line breaks considered), pixels.
    float measureLine(std::string_view utf8, float pixelSize) const;
    bool hasGlyph(uint32_t codepoint) const;

    /// Bakes the printable ASCII and Latin-1 ranges (plus `extra` code points) at `pixelSize`
    /// into an atlas at most `maxSide` pixels square; the atlas grows until everything fits.
    GlyphAtlas bake(float pixelSize, const std::vector<uint32_t>& extra = {}, int maxSide = 4096) const;
    /// Bakes just `codepoints` (a code point the face lacks gets its missing-glyph box) into the
    /// smallest power-of-two atlas they fit, at most `maxSide` on a side and never taller than
    /// wide; an empty list gives an empty atlas (no pixels) with the face's metrics. Each glyph
    /// keeps its place in `bake`'s atlas modulo 4 texels, so that text drawn from the smaller
    /// mip levels looks as it does from that atlas.
    GlyphAtlas bakeGlyphs(float pixelSize, std::vector<uint32_t> codepoints, int maxSide = 4096) const;
    /// Whether `bake` covers a code point: printable ASCII, printable Latin-1 and U+FFFD.
    static bool inBakedRange(uint32_t codepoint) {
        return (codepoint >= 32 && codepoint < 127) || (codepoint >= 160 && codepoint < 256) || codepoint == 0xFFFD;
    }

private:
    Font() = default;
    float scale(float pixelSize) const;
    /// An atlas with the metrics at `pixelSize` and no glyphs.
    GlyphAtlas emptyAtlas(float pixelSize) const;

    struct Face;
    std::unique_ptr<Face> face_;
    std::vector<unsigned char> data_;
    std::string path_;
    int ascent_ = 0, descent_ = 0, lineGap_ = 0;
};

/// One laid-out line: a byte range of the source text and its width in pixels.
struct TextLine {
    size_t begin = 0, end = 0;
    float width = 0;
};

/// Breaks UTF-8 text into lines: at every '\n', and when `wrap` is set, at the last space
/// before a line would grow wider than `maxWidth` (a single word wider than that is split).
/// `out` is cleared first.
void layoutText(const Font& font, std::string_view utf8, float pixelSize, float maxWidth, bool wrap,
                std::vector<TextLine>& out);

/// The default faces (DejaVu Sans and its bold).
inline constexpr const char* kDefaultFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
inline constexpr const char* kDefaultBoldFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

}  // namespace engine
