/*
 * Shrinks an 8-bit image by halves on the CPU and hands each level to GL. uploadWithMipmaps feeds
 * every result of downsampleBox back in as the next source, until a 1x1 level has gone up.
 */
#include "engine/render/Mipmaps.h"

#include <algorithm>

#include "engine/render/Gl.h"

namespace engine {

void downsampleBox(const uint8_t* pixels, int width, int height, int channels, std::vector<uint8_t>& out) {
    const int w = std::max(1, width / 2), h = std::max(1, height / 2);
    out.resize(size_t(w) * size_t(h) * size_t(channels));
    const size_t stride = size_t(width) * size_t(channels);
    for (int y = 0; y < h; ++y) {
        // The last row takes what is left over: height 5 gives h = 2, where row 0 averages rows 0
        // and 1, and row 1 averages rows 2 to 4.
        const int y0 = std::min(2 * y, height - 1), y1 = y == h - 1 ? height : 2 * y + 2;
        for (int x = 0; x < w; ++x) {
            const int x0 = std::min(2 * x, width - 1), x1 = x == w - 1 ? width : 2 * x + 2;
            const int count = (y1 - y0) * (x1 - x0);
            for (int c = 0; c < channels; ++c) {
                int sum = 0;
                for (int sy = y0; sy < y1; ++sy)
                    for (int sx = x0; sx < x1; ++sx) sum += pixels[size_t(sy) * stride + size_t(sx * channels + c)];
                // Adding half the count rounds to nearest: a sum of 10 over 4 texels gives 12 / 4
                // = 3.
                out[(size_t(y) * size_t(w) + size_t(x)) * size_t(channels) + size_t(c)] = uint8_t((sum + count / 2) / count);
            }
        }
    }
}

void uploadWithMipmaps(const uint8_t* pixels, int width, int height, int channels) {
    if (channels != 1 && channels != 4) return;
    const GLint internal = channels == 1 ? GL_R8 : GL_RGBA8;
    const GLenum format = channels == 1 ? GL_RED : GL_RGBA;
    // Rows lie without padding; at GL's default of 4, a one-channel level 2 texels wide would be
    // read as if its rows were 4 bytes long.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    std::vector<uint8_t> level, next;
    const uint8_t* current = pixels;
    for (GLint l = 0;; ++l) {
        glTexImage2D(GL_TEXTURE_2D, l, internal, width, height, 0, format, GL_UNSIGNED_BYTE, current);
        if (width == 1 && height == 1) break;
        downsampleBox(current, width, height, channels, next);
        // `level` now holds the new source, and the old one's storage becomes the next output.
        level.swap(next);
        current = level.data();
        width = std::max(1, width / 2);
        height = std::max(1, height / 2);
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
}

}  // namespace engine
