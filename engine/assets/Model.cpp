/*
 * Poses a model's parts at a moment of a clip and hands out its triangles, whether stored or made
 * on demand. Posing starts from each part's rest values, overwrites those a channel moves, then
 * multiplies down the hierarchy in a single pass. Destroyed models leave their address in one
 * shared list, for whoever keeps data by model address.
 */
#include "engine/assets/Model.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

/// The channel's value at `t`: linear between keys (rotations spherically), held past the ends.
Vec4 sample(const ModelChannel& c, float t) {
    if (c.times.empty()) return Vec4(0.0f);
    if (t <= c.times.front()) return c.values.front();
    if (t >= c.times.back()) return c.values.back();
    // The early returns leave t strictly between the first and last key, so hi is at least 1 and
    // within the list. With keys at 0, 1 and 2 and t = 1, hi is 2, lo is 1 and k is 0, which gives
    // key 1's value exactly.
    const size_t hi = size_t(std::upper_bound(c.times.begin(), c.times.end(), t) - c.times.begin());
    const size_t lo = hi - 1;
    const float span = c.times[hi] - c.times[lo];
    const float k = span > 0.0f ? (t - c.times[lo]) / span : 0.0f;
    if (c.path != ModelChannel::Path::Rotation) return glm::mix(c.values[lo], c.values[hi], k);
    const Vec4 a = c.values[lo], b = c.values[hi];
    // Quat takes w first, while channels store x, y, z, w.
    const Quat q = glm::slerp(Quat(a.w, a.x, a.y, a.z), Quat(b.w, b.x, b.y, b.z), k);
    return Vec4(q.x, q.y, q.z, q.w);
}

}  // namespace

const ModelClip* Model::clip(const std::string& name) const {
    for (const ModelClip& c : clips)
        if (c.name == name) return &c;
    return nullptr;
}

// Only the address is kept, as a key to compare: the model behind it is gone.
Model::~Model() { retiredModels().push_back(this); }

void trianglesOf(const ModelPrimitive& p, std::vector<ModelVertex>& vertices, std::vector<uint32_t>& indices) {
    if (p.make) {
        p.make(vertices, indices);
        return;
    }
    vertices = p.vertices;
    indices = p.indices;
}

std::vector<const Model*>& retiredModels() {
    static std::vector<const Model*> retired;
    return retired;
}

void Model::pose(const ModelClip* c, float time, std::vector<Mat4>& out) const {
    std::vector<Vec3> translation(parts.size()), scale(parts.size());
    std::vector<Quat> rotation(parts.size());
    for (size_t i = 0; i < parts.size(); ++i) {
        translation[i] = parts[i].translation;
        rotation[i] = parts[i].rotation;
        scale[i] = parts[i].scale;
    }
    if (c && c->duration > 0.0f) {
        // In a 2 second clip, 2.5 becomes 0.5 and exactly 2 becomes 0; negative times hold at 0.
        const float t = std::fmod(std::max(0.0f, time), c->duration);
        for (const ModelChannel& ch : c->channels) {
            if (ch.part < 0 || size_t(ch.part) >= parts.size()) continue;
            const Vec4 v = sample(ch, t);
            switch (ch.path) {
            case ModelChannel::Path::Translation: translation[ch.part] = Vec3(v); break;
            case ModelChannel::Path::Rotation: rotation[ch.part] = glm::normalize(Quat(v.w, v.x, v.y, v.z)); break;
            case ModelChannel::Path::Scale: scale[ch.part] = Vec3(v); break;
            }
        }
    }
    out.resize(parts.size());
    for (size_t i = 0; i < parts.size(); ++i) {
        const Mat4 local = glm::translate(Mat4(1.0f), translation[i]) * glm::mat4_cast(rotation[i]) *
                           glm::scale(Mat4(1.0f), scale[i]);
        // The parent's matrix must already be in model space, so a parent has to come earlier in
        // parts.
        out[i] = parts[i].parent >= 0 ? out[size_t(parts[i].parent)] * local : local;
    }
}

}  // namespace engine
