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

/// Steps around of the round shapes' meshes, coarsest first; the last is the full detail.
inline constexpr int kRoundDetails[] = {8, 12, 16, 24, 32};
inline constexpr int kRoundDetailCount = int(sizeof kRoundDetails / sizeof kRoundDetails[0]);
/// Spheres, capsules, cylinders and cones come in every detail; boxes and planes in one.
bool isRound(MeshShape shape);
/// The coarsest detail (an index into kRoundDetails) whose outline keeps within a quarter of a
/// pixel of the true curve for a round part of `radiusPixels` on screen: what is small on screen
/// is drawn with fewer triangles, and looks the same.
int roundDetailFor(float radiusPixels);

}  // namespace engine
