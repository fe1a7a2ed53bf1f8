#pragma once
// The built-in shapes as vertex and index lists, made once when the renderer starts.
//
// Sizes follow the colliders of the same names: a unit box, a sphere of diameter 1, a capsule and a
// cylinder 2 high with radius 0.5 (upright along Y), a cone 1 high with radius 0.5, and a plane of
// 10 x 10 facing +Y. All are centred on their object's origin.
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/graphics/MeshRenderer.h"

namespace engine {

struct MeshVertex {
    Vec3 position;
    Vec3 normal;  ///< unit length, pointing out of the shape
    Vec2 uv;      ///< 0..1 across each face (boxes) or around and up the shape (round ones)
};

struct MeshData {
    std::vector<MeshVertex> vertices;
    /// Triangles, counter-clockwise seen from outside in world space (x right, y up, z forward).
    std::vector<uint32_t> indices;
    Vec3 boundsMin{0.0f}, boundsMax{0.0f};
};

/// The shape's mesh; `segments` is the number of steps around round shapes (at least 3).
MeshData buildMesh(MeshShape shape, int segments = 32);

}  // namespace engine
