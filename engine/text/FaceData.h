#pragma once
// Inside the text module only: an opened face with its FreeType and HarfBuzz handles.
#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb.h>

#include "engine/text/FontSet.h"

namespace engine::text {

struct FaceData {
    FaceSpec spec;
    bool tried = false;
    bool requested = false;  ///< its missing file has been asked for
    FT_Face ft = nullptr;
    hb_font_t* hb = nullptr;
    int unitsPerEm = 1000;
    int strikePpem = 0;  ///< the bitmap strike's size, for colour faces
    int sizedAt = -1;    ///< the pixel size FreeType's face is set to now
};

}  // namespace engine::text
