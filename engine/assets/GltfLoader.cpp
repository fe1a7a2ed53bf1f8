/*
 * Builds a `Model` from a glTF file. `loadGltfModel` reads the bytes itself and has tinygltf parse
 * them from memory, with `ModelFolderFiles` answering its requests for further files. It then
 * fills in materials, parts with their primitives, clips and bounds, in that order: primitives
 * look up the material list, and clips need to know which part each node became. `readPrimitive`
 * gets its arrays through `readFloats` and `readIndices`. A failure returns false with `error`
 * set; once the old contents have been cleared, it leaves `out` partly filled.
 */
#include "engine/assets/GltfLoader.h"

#include "engine/core/DataFile.h"
#include "engine/core/DataLimits.h"

// The library is header-only; its implementation is compiled here, without image decoding (the
// game's models carry colours, not textures).
#define TINYGLTF_IMPLEMENTATION
#define TINYGLTF_NO_STB_IMAGE
#define TINYGLTF_NO_STB_IMAGE_WRITE
#define TINYGLTF_NO_EXTERNAL_IMAGE
#include <tiny_gltf.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>

namespace engine {

namespace {

/// Copies `count` rows of `width` floats out of an accessor; false if it is not a float array.
bool readFloats(const tinygltf::Model& m, int index, int width, std::vector<float>& out, std::string& error) {
    // The comma form used throughout stores the message and then returns false.
    if (index < 0 || size_t(index) >= m.accessors.size()) return error = "accessor out of range", false;
    const tinygltf::Accessor& a = m.accessors[size_t(index)];
    if (a.componentType != TINYGLTF_COMPONENT_TYPE_FLOAT || tinygltf::GetNumComponentsInType(uint32_t(a.type)) != width)
        return error = "accessor " + std::to_string(index) + " is not " + std::to_string(width) + " floats a row", false;
    if (a.bufferView < 0 || size_t(a.bufferView) >= m.bufferViews.size()) return error = "accessor without data", false;
    const tinygltf::BufferView& v = m.bufferViews[size_t(a.bufferView)];
    const tinygltf::Buffer& b = m.buffers[size_t(v.buffer)];
    // A stride of 0 means rows packed without gaps, 12 bytes for three floats. Interleaved
    // attributes state a larger one.
    const size_t stride = v.byteStride ? v.byteStride : size_t(width) * sizeof(float);
    const size_t start = v.byteOffset + a.byteOffset;
    // The last row needs only its own bytes, not a whole stride: 4 rows of three floats at stride
    // 32 need 3 * 32 + 12 = 108 bytes from the start. An empty accessor is let through first,
    // since `count - 1` would wrap.
    if (a.count > 0 && start + stride * (a.count - 1) + size_t(width) * sizeof(float) > b.data.size())
        return error = "accessor " + std::to_string(index) + " runs past its buffer", false;
    out.resize(a.count * size_t(width));
    // Copied row by row to leave out interleaved data, and with `memcpy` because the bytes need
    // not be aligned for a float.
    for (size_t i = 0; i < a.count; ++i) std::memcpy(&out[i * size_t(width)], &b.data[start + i * stride], size_t(width) * sizeof(float));
    return true;
}

// Widens indices of one, two or four bytes to 32 bits, so the rest of the loader handles a single
// index type. `index` must already name an accessor.
bool readIndices(const tinygltf::Model& m, int index, std::vector<uint32_t>& out, std::string& error) {
    const tinygltf::Accessor& a = m.accessors[size_t(index)];
    if (a.bufferView < 0 || size_t(a.bufferView) >= m.bufferViews.size()) return error = "indices without data", false;
    const tinygltf::BufferView& v = m.bufferViews[size_t(a.bufferView)];
    const tinygltf::Buffer& b = m.buffers[size_t(v.buffer)];
    const size_t size = size_t(tinygltf::GetComponentSizeInBytes(uint32_t(a.componentType)));
    const size_t stride = v.byteStride ? v.byteStride : size;
    const size_t start = v.byteOffset + a.byteOffset;
    if (size != 1 && size != 2 && size != 4) return error = "indices of an unknown type", false;
    if (a.count > 0 && start + stride * (a.count - 1) + size > b.data.size()) return error = "indices run past their buffer", false;
    out.resize(a.count);
    for (size_t i = 0; i < a.count; ++i) {
        const unsigned char* p = &b.data[start + i * stride];
        // Put together from the lowest byte up, as glTF stores them, whatever the machine's own
        // order: 0x34 0x12 gives 0x1234. The fourth byte is made unsigned before its shift, which
        // could otherwise reach the sign bit of an int.
        if (size == 1) out[i] = p[0];
        else if (size == 2) out[i] = uint32_t(p[0] | p[1] << 8);
        else out[i] = uint32_t(p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24);
    }
    return true;
}

bool readPrimitive(const tinygltf::Model& m, const tinygltf::Primitive& p, ModelPrimitive& out, std::string& error) {
    if (p.mode != TINYGLTF_MODE_TRIANGLES) return error = "only triangle lists are drawn", false;
    const auto pos = p.attributes.find("POSITION"), nrm = p.attributes.find("NORMAL"), uv = p.attributes.find("TEXCOORD_0");
    // Texture coordinates may be absent, but normals are not computed here, so a mesh exported
    // without them is refused.
    if (pos == p.attributes.end() || nrm == p.attributes.end()) return error = "a primitive needs POSITION and NORMAL", false;
    std::vector<float> positions, normals, uvs;
    if (!readFloats(m, pos->second, 3, positions, error) || !readFloats(m, nrm->second, 3, normals, error)) return false;
    if (uv != p.attributes.end() && !readFloats(m, uv->second, 2, uvs, error)) return false;
    const size_t count = positions.size() / 3;
    // The loop below indexes all the arrays by vertex number, so they must agree: 24 positions
    // need 72 normal floats and, if there are texture coordinates, 48 of those.
    if (normals.size() != count * 3 || (!uvs.empty() && uvs.size() != count * 2))
        return error = "a primitive's attributes differ in length", false;
    out.vertices.resize(count);
    for (size_t i = 0; i < count; ++i) {
        ModelVertex& v = out.vertices[i];
        v.position = Vec3(positions[i * 3], positions[i * 3 + 1], positions[i * 3 + 2]);
        v.normal = glm::normalize(Vec3(normals[i * 3], normals[i * 3 + 1], normals[i * 3 + 2]));
        v.uv = uvs.empty() ? Vec2(0.0f) : Vec2(uvs[i * 2], uvs[i * 2 + 1]);
        // The first vertex starts the box. Growing it from zero would pull the origin into the box
        // of a mesh that lies elsewhere.
        out.boundsMin = i ? glm::min(out.boundsMin, v.position) : v.position;
        out.boundsMax = i ? glm::max(out.boundsMax, v.position) : v.position;
    }
    if (p.indices >= 0) {
        if (!readIndices(m, p.indices, out.indices, error)) return false;
    } else {
        // A primitive without indices gets 0, 1, 2 and so on, so every primitive that is read ends
        // up indexed.
        out.indices.resize(count);
        for (size_t i = 0; i < count; ++i) out.indices[i] = uint32_t(i);
    }
    if (out.indices.size() % 3 != 0) return error = "a triangle list whose length is not a multiple of 3", false;
    // Index values come from the file, so each is compared with the vertex count before the
    // primitive is accepted.
    for (uint32_t i : out.indices)
        if (i >= count) return error = "an index past the primitive's vertices", false;
    // A primitive without a material has -1 here and takes the first one. The upper end is checked
    // in `loadGltfModel`, where the list is known.
    out.material = std::max(0, p.material);
    return true;
}

/// A model's own files (a buffer or an image named by URI) are read only from the model's folder
/// or below it, only when they are regular files of a model's size; nothing is expanded.
struct ModelFolderFiles {
    std::filesystem::path folder;

    // Resolves both paths and then compares them component by component, not as text: a folder
    // "models2" does not count as lying in "models", although the string begins the same way.
    static bool inside(const std::filesystem::path& folder, const std::string& file) {
        std::error_code ec;
        const auto base = std::filesystem::weakly_canonical(folder, ec);
        const auto full = std::filesystem::weakly_canonical(file, ec);
        if (ec) return false;
        return std::mismatch(base.begin(), base.end(), full.begin(), full.end()).first == base.end();
    }
    // The callbacks are static with a `void*` because tinygltf hands back the user pointer it was
    // given, here the `files` object of `loadGltfModel`.
    static bool exists(const std::string& file, void* self) {
        std::error_code ec;
        return inside(static_cast<ModelFolderFiles*>(self)->folder, file) && std::filesystem::is_regular_file(file, ec);
    }
    static std::string expand(const std::string& file, void*) { return file; }
    static bool read(std::vector<unsigned char>* out, std::string* err, const std::string& file, void* self) {
        // Tests the folder itself instead of relying on `exists` having been called first.
        // Messages are appended, so earlier ones in `err` survive.
        if (!inside(static_cast<ModelFolderFiles*>(self)->folder, file)) {
            if (err) *err += "'" + file + "' is outside the model's folder; it is not read\n";
            return false;
        }
        std::string bytes, why;
        if (!readDataText(file, limits::kMaxModelBytes, bytes, why)) {
            if (err) *err += "'" + file + "' " + why + "\n";
            return false;
        }
        out->assign(bytes.begin(), bytes.end());
        return true;
    }
    static bool write(std::string* err, const std::string&, const std::vector<unsigned char>&, void*) {
        if (err) *err += "models are never written\n";
        return false;
    }
};

}  // namespace

bool loadGltfModel(const std::string& path, Model& out, std::string& error) {
    // Only a regular file of a model's size is handed to the glTF reader.
    std::string bytes;
    if (!readDataText(path, limits::kMaxModelBytes, bytes, error)) return false;
    tinygltf::TinyGLTF reader;
    // The reader keeps a pointer to this object, so it has to live until parsing is done.
    ModelFolderFiles files{std::filesystem::path(path).parent_path()};
    reader.SetFsCallbacks({&ModelFolderFiles::exists, &ModelFolderFiles::expand, &ModelFolderFiles::read,
                           &ModelFolderFiles::write, &files});
    tinygltf::Model m;
    std::string warning;
    // The ending alone chooses the parser, and only in lower case: any other name is read as JSON
    // text.
    const bool binary = path.size() >= 4 && path.compare(path.size() - 4, 4, ".glb") == 0;
    const std::string base = std::filesystem::path(path).parent_path().string();
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const bool ok = binary ? reader.LoadBinaryFromMemory(&m, &error, &warning, data, unsigned(bytes.size()), base)
                           : reader.LoadASCIIFromString(&m, &error, &warning, bytes.data(), unsigned(bytes.size()), base);
    if (!ok) {
        if (error.empty()) error = "cannot read the file";
        return false;
    }
    // Emptied in place: a model is never copied (its address is what GPU copies are kept by).
    retiredModels().push_back(&out);
    // Reached only after a successful parse, so a file that cannot be read leaves the previous
    // model as it was.
    out.parts.clear();
    out.primitives.clear();
    out.materials.clear();
    out.clips.clear();
    out.boundsMin = out.boundsMax = Vec3(0.0f);
    out.source = path;

    // Kept in file order, so a primitive's material number can be used as an index unchanged.
    for (const tinygltf::Material& mat : m.materials) {
        ModelMaterial mm;
        mm.name = mat.name;
        const std::vector<double>& c = mat.pbrMetallicRoughness.baseColorFactor;
        if (c.size() == 4) mm.color = Color(float(c[0]), float(c[1]), float(c[2]), float(c[3]));
        // The model has one emission strength instead of a colour, so the strongest channel is
        // taken: (0.2, 0.8, 0.1) gives 0.8.
        if (mat.emissiveFactor.size() == 3)
            mm.emission = float(std::max({mat.emissiveFactor[0], mat.emissiveFactor[1], mat.emissiveFactor[2]}));
        out.materials.push_back(mm);
    }
    // Ensures that material 0 exists, which primitives with no material or an unknown one fall
    // back to.
    if (out.materials.empty()) out.materials.push_back(ModelMaterial{"default"});

    // Parts are listed parents first, walking the default scene from its roots.
    std::vector<int> partOfNode(m.nodes.size(), -1);
    std::vector<int> meshFirst(m.meshes.size(), -1);
    // Adds a node and everything below it, depth first. A root with children A and B, where A has
    // a child C, gives root 0, A 1, C 2, B 3, so a parent's index is always lower than its
    // child's.
    std::function<bool(int, int)> visit = [&](int node, int parent) {
        // `partOfNode` also marks visited nodes. A node gets its mark before its children are
        // visited, so a cycle in the file ends here instead of recursing without end.
        if (node < 0 || size_t(node) >= m.nodes.size() || partOfNode[size_t(node)] >= 0)
            return error = "a node out of range or reached twice", false;
        const tinygltf::Node& n = m.nodes[size_t(node)];
        ModelPart part;
        part.name = n.name;
        part.parent = parent;
        if (n.translation.size() == 3) part.translation = Vec3(float(n.translation[0]), float(n.translation[1]), float(n.translation[2]));
        // glTF stores a quaternion as x, y, z, w, while this constructor takes w first.
        if (n.rotation.size() == 4)
            part.rotation = Quat(float(n.rotation[3]), float(n.rotation[0]), float(n.rotation[1]), float(n.rotation[2]));
        if (n.scale.size() == 3) part.scale = Vec3(float(n.scale[0]), float(n.scale[1]), float(n.scale[2]));
        // A part holds separate translation, rotation and scale, the values clips animate, so a
        // combined matrix is refused rather than split up.
        if (n.matrix.size() == 16) return error = "node '" + n.name + "' uses a matrix; give it translation, rotation and scale", false;
        if (n.mesh >= 0) {
            if (size_t(n.mesh) >= m.meshes.size()) return error = "node '" + n.name + "' names a missing mesh", false;
            for (const tinygltf::Primitive& p : m.meshes[size_t(n.mesh)].primitives) {
                // Read anew for each node: two nodes sharing a mesh get their own copies of its
                // primitives.
                ModelPrimitive prim;
                if (!readPrimitive(m, p, prim, error)) return error = "mesh of '" + n.name + "': " + error, false;
                if (size_t(prim.material) >= out.materials.size()) prim.material = 0;
                part.primitives.push_back(int(out.primitives.size()));
                out.primitives.push_back(std::move(prim));
            }
        }
        // The index is kept rather than a reference, because adding the children can move the
        // elements of `out.parts`.
        const int self = int(out.parts.size());
        partOfNode[size_t(node)] = self;
        out.parts.push_back(std::move(part));
        for (int child : n.children)
            if (!visit(child, self)) return false;
        return true;
    };
    // Without a default scene the first one is used. Nodes outside the chosen scene become no
    // parts.
    const int sceneIndex = m.defaultScene >= 0 ? m.defaultScene : 0;
    if (size_t(sceneIndex) >= m.scenes.size()) return error = "the file has no scene", false;
    for (int root : m.scenes[size_t(sceneIndex)].nodes)
        if (!visit(root, -1)) return false;
    if (out.primitives.empty()) return error = "the scene has nothing to draw", false;

    for (const tinygltf::Animation& a : m.animations) {
        ModelClip clip;
        clip.name = a.name;
        for (const tinygltf::AnimationChannel& c : a.channels) {
            // A channel that moves a node outside the scene has nothing to act on and is passed
            // over; it does not fail the load.
            if (c.target_node < 0 || size_t(c.target_node) >= partOfNode.size() || partOfNode[size_t(c.target_node)] < 0) continue;
            if (c.sampler < 0 || size_t(c.sampler) >= a.samplers.size()) continue;
            const tinygltf::AnimationSampler& s = a.samplers[size_t(c.sampler)];
            ModelChannel ch;
            ch.part = partOfNode[size_t(c.target_node)];
            int width = 3;
            if (c.target_path == "translation") ch.path = ModelChannel::Path::Translation;
            else if (c.target_path == "rotation") ch.path = ModelChannel::Path::Rotation, width = 4;
            else if (c.target_path == "scale") ch.path = ModelChannel::Path::Scale;
            else continue;  // morph weights: not used by the game's models
            std::vector<float> values;
            if (!readFloats(m, s.input, 1, ch.times, error) || !readFloats(m, s.output, width, values, error))
                return error = "animation '" + a.name + "': " + error, false;
            // Exactly one value per key is expected. Cubic spline data holds three per key and is
            // refused here: 5 rotation keys would bring 60 floats instead of 20.
            if (values.size() != ch.times.size() * size_t(width) || ch.times.empty())
                return error = "animation '" + a.name + "': keys and values differ in number", false;
            // Rotations stay in the file's x, y, z, w order inside the `Vec4`; translations and
            // scales leave the last component 0.
            for (size_t i = 0; i < ch.times.size(); ++i)
                ch.values.push_back(width == 4 ? Vec4(values[i * 4], values[i * 4 + 1], values[i * 4 + 2], values[i * 4 + 3])
                                               : Vec4(values[i * 3], values[i * 3 + 1], values[i * 3 + 2], 0.0f));
            // The last key is taken as the latest, since glTF requires ascending times. Channels
            // ending at 1.5 s and 2 s make a clip of 2 s. This has to come before the channel is
            // moved away.
            clip.duration = std::max(clip.duration, ch.times.back());
            clip.channels.push_back(std::move(ch));
        }
        // Added even if all its channels were skipped, so clip numbers match the file's animation
        // numbers.
        out.clips.push_back(std::move(clip));
    }

    // Rest-pose bounds, for shadows and culling.
    std::vector<Mat4> pose;
    // With no clip, each part stands as its node places it. The result is indexed by part.
    out.pose(nullptr, 0.0f, pose);
    bool any = false;
    for (size_t i = 0; i < out.parts.size(); ++i)
        for (int p : out.parts[i].primitives) {
            const ModelPrimitive& prim = out.primitives[size_t(p)];
            // The three bits of `k` choose the low or high side per axis: 5 is high x, low y, high
            // z. All eight corners are needed, because after a rotation the two extreme ones no
            // longer enclose the box.
            for (int k = 0; k < 8; ++k) {
                const Vec3 c((k & 1) ? prim.boundsMax.x : prim.boundsMin.x, (k & 2) ? prim.boundsMax.y : prim.boundsMin.y,
                             (k & 4) ? prim.boundsMax.z : prim.boundsMin.z);
                const Vec3 w = Vec3(pose[i] * Vec4(c, 1.0f));
                // The first corner replaces the zero bounds set earlier; merging with them would
                // always include the origin.
                out.boundsMin = any ? glm::min(out.boundsMin, w) : w;
                out.boundsMax = any ? glm::max(out.boundsMax, w) : w;
                any = true;
            }
        }
    return true;
}

}  // namespace engine
