/*
 * Reads a ribbon's settings from its data fields.
 */
#include "engine/graphics/LineRenderer.h"

#include "engine/core/FieldReader.h"

namespace engine {

void LineRenderer::load(FieldReader& f) {
    f.read("points", points);
    f.readIn("width", width, 0.0f, 100.0f, "metres from 0 to 100");
    f.read("world", useWorldSpace);
    f.read("lift", lift);
    f.readColor("accentColor", accentColor);
    if (f.has("material")) {
        std::string err;
        if (!materialFromJson(f.raw("material"), material_, err)) f.report("material", err);
        else material_.unlit = true;
    }
}

}  // namespace engine
