/*
 * Packs loaded triangles into tight byte arrays for the GPU. packModel joins a model's primitives
 * into one vertex and one index list, notes where each one's indices lie, and passes the lists to
 * packMesh, which picks the vertex layout and the index width for the whole mesh.
 */
#include "engine/render/PackedMesh.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine {

namespace {

uint32_t tenBits(float v) {
    // Maps -1..1 to -511..511 and keeps the low ten bits of the two's complement: -1 becomes -511,
    // stored as 0x201.
    const int q = int(std::lround(std::clamp(v, -1.0f, 1.0f) * 511.0f));
    return uint32_t(q) & 0x3ffu;
}

float fromTenBits(uint32_t bits) {
    // Bit 9 is the sign: 0x201 is 513, and 513 - 1024 gives -511 again. The limit below matters
    // for -512 alone, which tenBits never makes.
    const int q = (bits & 0x200u) ? int(bits) - 1024 : int(bits);
    return std::max(float(q) / 511.0f, -1.0f);
}

template <typename T>
void append(std::vector<uint8_t>& out, const T& value) {
    const size_t at = out.size();
    out.resize(at + sizeof(T));
    std::memcpy(&out[at], &value, sizeof(T));
}

}  // namespace

uint32_t packNormal(const Vec3& n) { return tenBits(n.x) | tenBits(n.y) << 10 | tenBits(n.z) << 20; }

Vec3 unpackNormal(uint32_t word) {
    return Vec3(fromTenBits(word & 0x3ffu), fromTenBits(word >> 10 & 0x3ffu), fromTenBits(word >> 20 & 0x3ffu));
}

PackedMesh packMesh(const std::vector<ModelVertex>& vertices, const std::vector<uint32_t>& indices) {
    PackedMesh out;
    // One vertex with a coordinate other than zero gives the whole mesh the longer stride, 24
    // bytes instead of 16.
    out.hasUv = std::any_of(vertices.begin(), vertices.end(), [](const ModelVertex& v) { return v.uv != Vec2(0.0f); });
    out.stride = int(sizeof(Vec3) + sizeof(uint32_t) + (out.hasUv ? sizeof(Vec2) : 0));
    out.vertices.reserve(vertices.size() * size_t(out.stride));
    for (const ModelVertex& v : vertices) {
        append(out.vertices, v.position);
        append(out.vertices, packNormal(v.normal));
        if (out.hasUv) append(out.vertices, v.uv);
    }
    // 65536 vertices still fit, as their highest index is 65535.
    out.shortIndices = vertices.size() <= 0x10000;
    out.indexCount = int(indices.size());
    out.indices.reserve(indices.size() * (out.shortIndices ? 2 : 4));
    for (uint32_t i : indices) {
        if (out.shortIndices) append(out.indices, uint16_t(i));
        else append(out.indices, i);
    }
    return out;
}

PackedMesh packModel(const Model& model, std::vector<PackedRange>& ranges) {
    std::vector<ModelVertex> vertices, madeVertices;
    std::vector<uint32_t> indices, madeIndices;
    size_t vertexCount = 0, indexCount = 0;
    for (const ModelPrimitive& p : model.primitives) {
        vertexCount += p.vertexCount();
        indexCount += p.indexCount();
    }
    vertices.reserve(vertexCount);
    indices.reserve(indexCount);
    ranges.clear();
    for (const ModelPrimitive& p : model.primitives) {
        const std::vector<ModelVertex>* v = &p.vertices;
        const std::vector<uint32_t>* i = &p.indices;
        if (p.make) {
            // The scratch lists are shared by the primitives that are made on demand; their
            // contents are copied out before the next one is made.
            p.make(madeVertices, madeIndices);
            v = &madeVertices;
            i = &madeIndices;
        }
        const auto base = uint32_t(vertices.size());
        ranges.push_back({int(indices.size()), int(i->size())});
        vertices.insert(vertices.end(), v->begin(), v->end());
        // Indices count from their own primitive's first vertex. Behind a primitive of 24
        // vertices, the next one's index 0 becomes 24.
        for (uint32_t index : *i) indices.push_back(base + index);
    }
    return packMesh(vertices, indices);
}

}  // namespace engine
