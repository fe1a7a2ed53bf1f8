#pragma once
// A model as the engine keeps it once loaded: parts (nodes) in a hierarchy, each with triangles
// in one or more materials, and animation clips that move the parts. Nothing here knows the
// file format; GltfLoader fills it.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

struct ModelVertex {
    Vec3 position;
    Vec3 normal;
    Vec2 uv;
};

struct ModelMaterial {
    std::string name;
    Color color{1.0f};
    float emission = 0.0f;  ///< 0..1, the strongest channel of the file's emissive colour
};

/// Triangles in one material, counter-clockwise seen from outside, in the owning part's space.
struct ModelPrimitive {
    std::vector<ModelVertex> vertices;
    std::vector<uint32_t> indices;
    int material = 0;
    Vec3 boundsMin{0.0f}, boundsMax{0.0f};
    /// Set for triangles that are only ever drawn (a merged run or landscape): they are not kept
    /// here (the vectors above stay empty) but made by this whenever they are wanted, for the
    /// first upload and again for one into a new GPU context, so no copy outlives the upload.
    std::function<void(std::vector<ModelVertex>&, std::vector<uint32_t>&)> make;
    /// Triangles counted when they are made on demand, else the vectors' sizes.
    size_t vertexCount() const { return make ? madeVertices : vertices.size(); }
    size_t indexCount() const { return make ? madeIndices : indices.size(); }
    size_t madeVertices = 0, madeIndices = 0;
};

/// `p`'s triangles: a copy of those it keeps, or those it makes on demand.
void trianglesOf(const ModelPrimitive& p, std::vector<ModelVertex>& vertices, std::vector<uint32_t>& indices);

struct ModelPart {
    std::string name;
    int parent = -1;  ///< an earlier part, or -1 for a root
    Vec3 translation{0.0f};
    Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    Vec3 scale{1.0f};
    std::vector<int> primitives;  ///< indices into Model::primitives
};

/// Keyframes of one part's translation, rotation or scale (rotations as x, y, z, w).
struct ModelChannel {
    enum class Path { Translation, Rotation, Scale };
    int part = 0;
    Path path = Path::Rotation;
    std::vector<float> times;  ///< seconds, ascending
    std::vector<Vec4> values;  ///< one per time
};

struct ModelClip {
    std::string name;
    float duration = 0.0f;
    std::vector<ModelChannel> channels;
};

struct Model {
    Model() = default;
    Model(const Model&) = delete;
    Model& operator=(const Model&) = delete;
    /// Reports itself as retired (see retiredModels).
    ~Model();

    std::string source;
    std::vector<ModelPart> parts;  ///< parents before their children
    std::vector<ModelPrimitive> primitives;
    std::vector<ModelMaterial> materials;
    std::vector<ModelClip> clips;
    Vec3 boundsMin{0.0f}, boundsMax{0.0f};  ///< of the rest pose

    /// The clip of that name, or null.
    const ModelClip* clip(const std::string& name) const;
    /// Each part's matrix to model space at `time` seconds into `clip` (null: the rest pose).
    /// Times past the clip's end loop.
    void pose(const ModelClip* clip, float time, std::vector<Mat4>& partToModel) const;
};

using ModelRef = std::shared_ptr<const Model>;

/// Models that no longer exist, or were emptied to be loaded again, oldest first. A renderer that
/// keeps GPU copies by model takes them from here (and clears it) before it uploads anything, so
/// that a new model made where an old one was is never drawn with the old one's triangles.
std::vector<const Model*>& retiredModels();

}  // namespace engine
