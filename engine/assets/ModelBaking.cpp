#include "engine/assets/ModelBaking.h"

#include <algorithm>

namespace engine {

namespace {

bool sameMaterial(const ModelMaterial& a, const ModelMaterial& b) {
    return a.name == b.name && a.color == b.color && a.emission == b.emission;
}

int materialIndex(Model& out, const ModelMaterial& m) {
    for (size_t i = 0; i < out.materials.size(); ++i)
        if (sameMaterial(out.materials[i], m)) return int(i);
    out.materials.push_back(m);
    out.primitives.emplace_back();
    out.primitives.back().material = int(out.materials.size()) - 1;
    return int(out.materials.size()) - 1;
}

/// Calls `f(its material, its vertices, its indices, its matrix into the merged model)` for every
/// primitive of every piece, in the order the merged triangles are laid down. A piece that is
/// itself merged has its triangles made for the call.
template <typename F>
void forEachPlaced(const std::vector<PlacedModel>& pieces, F&& f) {
    std::vector<Mat4> pose;
    std::vector<ModelVertex> madeVertices;
    std::vector<uint32_t> madeIndices;
    for (const PlacedModel& piece : pieces) {
        if (!piece.model) continue;
        const Model& m = *piece.model;
        m.pose(nullptr, 0.0f, pose);
        for (size_t part = 0; part < m.parts.size(); ++part) {
            const Mat4 toOut = piece.transform * pose[part];
            for (int p : m.parts[part].primitives) {
                const ModelPrimitive& src = m.primitives[size_t(p)];
                const ModelMaterial& material = m.materials[size_t(src.material)];
                if (!src.make) {
                    f(material, src.vertices, src.indices, toOut);
                    continue;
                }
                src.make(madeVertices, madeIndices);
                f(material, madeVertices, madeIndices, toOut);
            }
        }
    }
}

/// The merged triangles in `material`, made afresh from the pieces.
void makeTriangles(const std::vector<PlacedModel>& pieces, const ModelMaterial& material, size_t vertexCount,
                   size_t indexCount, std::vector<ModelVertex>& vertices, std::vector<uint32_t>& indices) {
    vertices.clear();
    indices.clear();
    // Sized once: growing by doubling would hold up to twice the triangles for a moment.
    vertices.reserve(vertexCount);
    indices.reserve(indexCount);
    forEachPlaced(pieces, [&](const ModelMaterial& m, const std::vector<ModelVertex>& srcVertices,
                              const std::vector<uint32_t>& srcIndices, const Mat4& toOut) {
        if (!sameMaterial(m, material)) return;
        const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(toOut)));
        const uint32_t base = uint32_t(vertices.size());
        for (const ModelVertex& v : srcVertices) {
            ModelVertex w = v;
            w.position = Vec3(toOut * Vec4(v.position, 1.0f));
            w.normal = glm::normalize(normalMatrix * v.normal);
            vertices.push_back(w);
        }
        for (uint32_t i : srcIndices) indices.push_back(base + i);
    });
}

}  // namespace

ModelRef bakeModels(const std::vector<PlacedModel>& pieces, const std::string& source) {
    auto out = std::make_shared<Model>();
    out->source = source;
    // The first model's materials keep their places, so that a renderer's per-material overrides
    // of a tiled piece still line up with the merged run.
    if (!pieces.empty() && pieces.front().model)
        for (const ModelMaterial& m : pieces.front().model->materials) materialIndex(*out, m);
    // Counts and bounds only: the triangles themselves are made when they are drawn.
    bool any = false;
    forEachPlaced(pieces, [&](const ModelMaterial& m, const std::vector<ModelVertex>& srcVertices,
                              const std::vector<uint32_t>& srcIndices, const Mat4& toOut) {
        ModelPrimitive& dst = out->primitives[size_t(materialIndex(*out, m))];
        for (const ModelVertex& v : srcVertices) {
            const Vec3 w = Vec3(toOut * Vec4(v.position, 1.0f));
            const bool first = dst.madeVertices == 0;
            dst.boundsMin = first ? w : glm::min(dst.boundsMin, w);
            dst.boundsMax = first ? w : glm::max(dst.boundsMax, w);
            ++dst.madeVertices;
            out->boundsMin = any ? glm::min(out->boundsMin, w) : w;
            out->boundsMax = any ? glm::max(out->boundsMax, w) : w;
            any = true;
        }
        dst.madeIndices += srcIndices.size();
    });
    auto placed = std::make_shared<const std::vector<PlacedModel>>(pieces);
    ModelPart whole;
    whole.name = "Baked";
    for (size_t i = 0; i < out->primitives.size(); ++i) {
        ModelPrimitive& p = out->primitives[i];
        p.make = [placed, material = out->materials[i], nv = p.madeVertices, ni = p.madeIndices](
                     std::vector<ModelVertex>& vertices, std::vector<uint32_t>& indices) {
            makeTriangles(*placed, material, nv, ni, vertices, indices);
        };
        if (p.madeIndices > 0) whole.primitives.push_back(int(i));
    }
    out->parts.push_back(std::move(whole));
    return out;
}

}  // namespace engine
