#include "engine/assets/ModelBaking.h"

#include <algorithm>

namespace engine {

namespace {

int materialIndex(Model& out, const ModelMaterial& m) {
    for (size_t i = 0; i < out.materials.size(); ++i) {
        const ModelMaterial& o = out.materials[i];
        if (o.name == m.name && o.color == m.color && o.emission == m.emission) return int(i);
    }
    out.materials.push_back(m);
    out.primitives.emplace_back();
    out.primitives.back().material = int(out.materials.size()) - 1;
    return int(out.materials.size()) - 1;
}

}  // namespace

ModelRef bakeModels(const std::vector<PlacedModel>& pieces, const std::string& source) {
    auto out = std::make_shared<Model>();
    out->source = source;
    std::vector<Mat4> pose;
    bool any = false;
    // Sized once: growing by doubling would hold up to twice the landscape for a moment.
    std::vector<size_t> vertices, indices;
    // The first model's materials keep their places, so that a renderer's per-material overrides
    // of a tiled piece still line up with the merged run.
    if (!pieces.empty() && pieces.front().model)
        for (const ModelMaterial& m : pieces.front().model->materials) materialIndex(*out, m);
    for (const PlacedModel& piece : pieces) {
        if (!piece.model) continue;
        for (const ModelPart& part : piece.model->parts)
            for (int p : part.primitives) {
                const ModelPrimitive& src = piece.model->primitives[size_t(p)];
                const size_t at = size_t(materialIndex(*out, piece.model->materials[size_t(src.material)]));
                vertices.resize(out->primitives.size(), 0);
                indices.resize(out->primitives.size(), 0);
                vertices[at] += src.vertices.size();
                indices[at] += src.indices.size();
            }
    }
    for (size_t i = 0; i < out->primitives.size(); ++i) {
        out->primitives[i].vertices.reserve(vertices[i]);
        out->primitives[i].indices.reserve(indices[i]);
    }
    for (const PlacedModel& piece : pieces) {
        if (!piece.model) continue;
        const Model& m = *piece.model;
        m.pose(nullptr, 0.0f, pose);
        for (size_t part = 0; part < m.parts.size(); ++part) {
            const Mat4 toOut = piece.transform * pose[part];
            const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(toOut)));
            for (int p : m.parts[part].primitives) {
                const ModelPrimitive& src = m.primitives[size_t(p)];
                // Primitives are made in the order materials are first met, so index i is material i's.
                ModelPrimitive& dst = out->primitives[size_t(materialIndex(*out, m.materials[size_t(src.material)]))];
                const uint32_t base = uint32_t(dst.vertices.size());
                for (const ModelVertex& v : src.vertices) {
                    ModelVertex w = v;
                    w.position = Vec3(toOut * Vec4(v.position, 1.0f));
                    w.normal = glm::normalize(normalMatrix * v.normal);
                    dst.vertices.push_back(w);
                    const bool first = dst.vertices.size() == 1;
                    dst.boundsMin = first ? w.position : glm::min(dst.boundsMin, w.position);
                    dst.boundsMax = first ? w.position : glm::max(dst.boundsMax, w.position);
                    out->boundsMin = any ? glm::min(out->boundsMin, w.position) : w.position;
                    out->boundsMax = any ? glm::max(out->boundsMax, w.position) : w.position;
                    any = true;
                }
                for (uint32_t i : src.indices) dst.indices.push_back(base + i);
            }
        }
    }
    for (ModelPrimitive& p : out->primitives) p.drawOnly = true;
    ModelPart whole;
    whole.name = "Baked";
    for (size_t i = 0; i < out->primitives.size(); ++i)
        if (!out->primitives[i].indices.empty()) whole.primitives.push_back(int(i));
    out->parts.push_back(std::move(whole));
    return out;
}

}  // namespace engine
