#pragma once
// Mipmap chains built on the CPU and uploaded level by level.
//
// glGenerateMipmap is cheap on a GPU, but Mesa's software rasteriser answers the first call for
// each texel format by compiling a blit shader, which costs tens of milliseconds at start-up (the
// first glyph atlas, the first texture). The game's textures and atlases are small, so averaging
// 2x2 blocks here takes well under a millisecond and gives the same picture: a box filter is what
// glGenerateMipmap's linear blit computes on power-of-two levels.
#include <cstdint>
#include <vector>

namespace engine {

/// The next smaller level of an 8-bit image of `channels` bytes a texel (rows top to bottom):
/// each side halves (never below 1) and each texel is the rounded average of the 2x2 block it
/// covers; an odd last row or column is folded into the block before it.
void downsampleBox(const uint8_t* pixels, int width, int height, int channels, std::vector<uint8_t>& out);

/// Uploads `pixels` as level 0 of the texture bound to GL_TEXTURE_2D and every smaller level
/// down to 1x1, as GL_R8 from one channel or GL_RGBA8 from four (others are not uploaded).
/// Needs a current OpenGL context; leaves the unpack alignment at OpenGL's default of 4.
void uploadWithMipmaps(const uint8_t* pixels, int width, int height, int channels);

}  // namespace engine
