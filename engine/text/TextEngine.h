#pragma once
// The text module in one object: the fallback chain of faces, the shaper with its cache and the
// glyph atlas. The UI measures and fits with it; the renderer draws its glyphs.
#include <memory>
#include <string>

#include "engine/text/FontSet.h"
#include "engine/text/GlyphAtlas.h"
#include "engine/text/Shaper.h"

namespace engine::text {

/// Where the faces are when no one names them: $GETAWAY_FONTS_DIR, else the copies a build keeps
/// in fonts/ beside its programs (the game itself names the fonts/ of its data).
std::string defaultFontFolder();

class TextEngine {
public:
    /// Faces come from `fontFolder`; the atlas holds at most `atlasBytes` of pixels.
    explicit TextEngine(std::string fontFolder = defaultFontFolder(), size_t atlasBytes = 16u << 20);

    FontSet& fonts() { return fonts_; }
    Shaper& shaper() { return shaper_; }
    GlyphAtlas& atlas() { return atlas_; }
    /// A face file asked for has arrived (see setMissingFaceHandler): the texts shaped without
    /// it are shaped again. False when no face is in that file.
    bool faceArrived(const std::string& file);

private:
    FontSet fonts_;
    Shaper shaper_;
    GlyphAtlas atlas_;
};

}  // namespace engine::text
