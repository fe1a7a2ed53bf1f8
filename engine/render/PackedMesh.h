#pragma once
// A model primitive's triangles in the form the GPU keeps them: half the bytes of the loaded form.
// With a software renderer a GPU buffer is itself main memory, so this is what a model's triangles
// cost for the rest of the run.
//
// Normals go as three signed 10-bit fractions in one 32-bit word (GL_INT_2_10_10_10_REV,
// normalised), which the lit shader renormalises; texture coordinates go only when some are not
// zero (the shipped models carry colours, not textures); indices go as 16 bits when the vertices
// are few enough.
#include <cstdint>
#include <vector>

#include "engine/assets/Model.h"

namespace engine {

struct PackedMesh {
    /// Vertex bytes: position (3 floats), normal (one word), then, when `hasUv`, uv (2 floats).
    std::vector<uint8_t> vertices;
    /// Index bytes, 16 or 32 bits each.
    std::vector<uint8_t> indices;
    bool hasUv = false;
    bool shortIndices = false;
    int stride = 0;
    int indexCount = 0;
};

/// Packs a unit normal into the word described above.
uint32_t packNormal(const Vec3& n);
/// The normal a packed word stands for (as GL reads it, before renormalising).
Vec3 unpackNormal(uint32_t word);

PackedMesh packMesh(const std::vector<ModelVertex>& vertices, const std::vector<uint32_t>& indices);

/// Where one primitive's triangles lie among a packed model's indices.
struct PackedRange {
    int firstIndex = 0;
    int indexCount = 0;
};

/// All of `model`'s primitives as one mesh, one after another, with each primitive's range of
/// its indices in `ranges` (in the model's order). Triangles made on demand are made for the call.
/// One mesh a model, not one a primitive: each GPU buffer and vertex array costs the driver a few
/// kilobytes of its own, more than a typical part's triangles.
PackedMesh packModel(const Model& model, std::vector<PackedRange>& ranges);

}  // namespace engine
