#pragma once
// The built-in textures, drawn in code: light patterns meant to be tinted by a material's colour.
// Every one tiles seamlessly, so offsets and scales can repeat and scroll them.
#include <cstdint>
#include <string_view>
#include <vector>

namespace engine {

struct TextureImage {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;  ///< rows top to bottom, 4 bytes a texel
};

/// The names `Material::texture` may use: "stripes", "checker", "arrow", "dots", "hazard".
const std::vector<std::string_view>& builtinTextureNames();

/// Draws the named texture at `size` x `size` texels (a power of two, at least 16); false for a
/// name that is not built in.
bool makeBuiltinTexture(std::string_view name, TextureImage& out, int size = 128);

}  // namespace engine
