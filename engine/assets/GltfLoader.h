#pragma once
// Reads glTF 2.0 files (.glb or .gltf with embedded buffers) into a Model. The one place that
// knows the format's library.
#include <string>

#include "engine/assets/Model.h"

namespace engine {

/// Loads the default scene of the file at `path`: its nodes with meshes of triangles (positions
/// and normals required, texture coordinates optional), its materials' base and emissive
/// colours, and its animations of node translation, rotation and scale. False with `error` set
/// when the file cannot be read or holds something the game cannot draw.
bool loadGltfModel(const std::string& path, Model& out, std::string& error);

}  // namespace engine
