#include "engine/graphics/LineRenderer.h"

#include "engine/core/FieldReader.h"

namespace engine {

void LineRenderer::load(FieldReader& f) {
    f.read("points", points);
    f.read("width", width);
    f.read("world", useWorldSpace);
    f.read("lift", lift);
    if (f.has("material")) {
        std::string err;
        if (!materialFromJson(f.raw("material"), material_, err)) f.report("material", err);
        else material_.unlit = true;
    }
}

}  // namespace engine
