/*
 * Gives the local bounds of the built-in shapes and reads a mesh renderer's fields from data.
 * Faulty fields are reported and keep their earlier value, so one bad entry does not stop the
 * others from loading.
 */
#include "engine/graphics/MeshRenderer.h"

#include "engine/core/FieldReader.h"

namespace engine {

void shapeBounds(MeshShape shape, Vec3& min, Vec3& max) {
    switch (shape) {
    case MeshShape::Box: min = Vec3(-0.5f); max = Vec3(0.5f); return;
    case MeshShape::Sphere: min = Vec3(-0.5f); max = Vec3(0.5f); return;
    case MeshShape::Capsule:
    // Two units tall around the origin: an object at height 0 with no scaling has its lower half
    // below 0.
    case MeshShape::Cylinder: min = Vec3(-0.5f, -1.0f, -0.5f); max = Vec3(0.5f, 1.0f, 0.5f); return;
    case MeshShape::Cone: min = Vec3(-0.5f); max = Vec3(0.5f); return;
    case MeshShape::Plane: min = Vec3(-5.0f, 0.0f, -5.0f); max = Vec3(5.0f, 0.0f, 5.0f); return;
    }
    // Reached only by a value outside the enum; it yields an empty box at the origin instead of
    // leaving the outputs unset.
    min = max = Vec3(0.0f);
}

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
