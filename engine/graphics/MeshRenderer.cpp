#include "engine/graphics/MeshRenderer.h"

#include "engine/core/FieldReader.h"

namespace engine {

void MeshRenderer::load(FieldReader& f) {
    std::string shape;
    if (f.read("mesh", shape)) {
        if (shape == "box") mesh = MeshShape::Box;
        else if (shape == "sphere") mesh = MeshShape::Sphere;
        else if (shape == "capsule") mesh = MeshShape::Capsule;
        else if (shape == "cylinder") mesh = MeshShape::Cylinder;
        else if (shape == "plane") mesh = MeshShape::Plane;
        else if (shape == "cone") mesh = MeshShape::Cone;
        else f.report("mesh", "unknown shape '" + shape + "'");
    }
    f.read("shadows", castShadows);
    if (f.has("material")) {
        std::string err;
        if (!materialFromJson(f.raw("material"), material_, err)) f.report("material", err);
    }
}

}  // namespace engine
