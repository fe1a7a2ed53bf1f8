#include "engine/render/ProceduralTextures.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace engine {

namespace {

float clamp01(float x) { return std::min(1.0f, std::max(0.0f, x)); }
/// Coverage of a shape edge at signed distance `d` (texels, negative inside), one texel soft.
float cover(float d) { return clamp01(0.5f - d); }
float mix(float a, float b, float t) { return a + (b - a) * t; }
/// Distance to the nearest integer, so that periodic patterns wrap at the texture's edges.
float wrapDistance(float x) { return std::abs(x - std::round(x)); }

struct Rgba {
    float r, g, b, a;
};

Rgba lerp(Rgba a, Rgba b, float t) { return {mix(a.r, b.r, t), mix(a.g, b.g, t), mix(a.b, b.b, t), mix(a.a, b.a, t)}; }

/// u, v in 0..1 at texel centres; `texel` is one texel in those units.
using Painter = Rgba (*)(float u, float v, float texel);

/// A value from 0 to 1 for the lattice point (x, y), repeating every `period` points, so that a
/// pattern made from it tiles.
float latticeNoise(int x, int y, int period) {
    x = ((x % period) + period) % period;
    y = ((y % period) + period) % period;
    uint32_t h = uint32_t(x) * 73856093u ^ uint32_t(y) * 19349663u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return float(h & 0xffffu) / 65535.0f;
}

/// Smooth value noise over a `cells` x `cells` lattice across the tile.
float valueNoise(float u, float v, int cells) {
    const float x = u * float(cells), y = v * float(cells);
    const int x0 = int(std::floor(x)), y0 = int(std::floor(y));
    float fx = x - float(x0), fy = y - float(y0);
    fx = fx * fx * (3 - 2 * fx);
    fy = fy * fy * (3 - 2 * fy);
    const float a = mix(latticeNoise(x0, y0, cells), latticeNoise(x0 + 1, y0, cells), fx);
    const float b = mix(latticeNoise(x0, y0 + 1, cells), latticeNoise(x0 + 1, y0 + 1, cells), fx);
    return mix(a, b, fy);
}

/// Poured concrete's grain, about 1 around the tile: blotches a few texels across, a finer
/// speckle, and a sparse scatter of dark grit. Tiles seamlessly.
float concreteGrain(float u, float v, float texel) {
    const int texels = std::max(16, int(std::lround(1.0f / texel)));
    const float blotch = valueNoise(u, v, 6) - 0.5f;
    const float speckle = valueNoise(u, v, texels / 2) - 0.5f;
    const float grit = latticeNoise(int(u * float(texels)), int(v * float(texels)) + 7919, texels);
    return 1.0f + blotch * 0.14f + speckle * 0.10f - (grit > 0.93f ? 0.12f : 0.0f);
}

Rgba shaded(Rgba c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }

constexpr Rgba kWhite{1, 1, 1, 1};
constexpr Rgba kShade{0.80f, 0.82f, 0.86f, 1};

Rgba stripes(float u, float v, float texel) {
    // Four diagonal bands across the tile, half light, half shaded, on a concrete grain (a wet
    // yard, a road).
    const float band = wrapDistance((u + v) * 2.0f);            // 0 at a band's centre, 0.5 between
    const float d = (band - 0.25f) / (texel * 2.0f * 1.4142f);  // texels from the band's edge
    return shaded(lerp(kWhite, kShade, cover(-d)), concreteGrain(u, v, texel));
}

Rgba checker(float u, float v, float texel) {
    // Concrete slabs, four along each side, laid in two tones like a checker, each edged by a
    // joint, over the grain of poured concrete: the yard's floor.
    const float n = 4.0f;  // slabs along each side
    const float du = (wrapDistance(u * n * 0.5f) - 0.25f) / (texel * n * 0.5f);
    const float dv = (wrapDistance(v * n * 0.5f) - 0.25f) / (texel * n * 0.5f);
    const float a = cover(du), b = cover(dv);
    const float t = a * b + (1 - a) * (1 - b);  // exclusive or, softened at the edges
    Rgba c = lerp(Rgba{0.90f, 0.91f, 0.93f, 1}, kWhite, t);
    // The joints: a dark seam about one and a half texels wide along every slab edge.
    const float seam = std::min(std::abs(du), std::abs(dv));
    c = lerp(shaded(c, 0.62f), c, clamp01(seam - 0.75f));
    return shaded(c, concreteGrain(u, v, texel));
}

Rgba arrow(float u, float v, float texel) {
    // One chevron pointing towards -u, centred across v. A ribbon's u runs against its line
    // (Ribbon.h), so the chevrons point the way the line goes, and a flowing line's growing
    // offset carries them that way too. The ribbon's long edges fade out so that a line drawn
    // with it has soft sides.
    const float x = 0.5f - u, y = v - 0.5f;
    const float tip = 0.22f, thickness = 0.22f;
    const float along = x + std::abs(y) * 0.9f;  // constant along each arm of the chevron
    float d = std::abs(along - tip * 0.5f) - thickness * 0.5f;
    d = std::max(d, std::abs(y) - 0.36f);
    // Dark on the ribbon's colour, so that the chevrons read on a bright line at a phone's size.
    const Rgba mark{0.16f, 0.15f, 0.14f, 1};
    Rgba c = lerp(kWhite, mark, cover(d / texel));
    c.a = clamp01((0.5f - std::abs(y)) / (texel * 3.0f));
    return c;
}

Rgba dots(float u, float v, float texel) {
    // A staggered grid of round dots: one on the corners, one in the middle.
    const float r = 0.16f;
    const float dx = wrapDistance(u), dy = wrapDistance(v);
    const float dx2 = wrapDistance(u + 0.5f), dy2 = wrapDistance(v + 0.5f);
    const float d = std::min(std::hypot(dx, dy), std::hypot(dx2, dy2)) - r;
    return shaded(lerp(kWhite, kShade, cover(d / texel)), concreteGrain(u, v, texel));
}

Rgba hazard(float u, float v, float texel) {
    // Yellow and near-black diagonal bands, the warning pattern of barriers.
    const float band = wrapDistance((u - v) * 2.0f);
    const float d = (band - 0.25f) / (texel * 2.0f * 1.4142f);
    const Rgba yellow{1.0f, 0.80f, 0.10f, 1}, dark{0.13f, 0.13f, 0.15f, 1};
    return lerp(yellow, dark, cover(-d));
}

struct Entry {
    std::string_view name;
    Painter paint;
};

constexpr Entry kTextures[] = {
    {"stripes", stripes}, {"checker", checker}, {"arrow", arrow}, {"dots", dots}, {"hazard", hazard},
};

uint8_t toByte(float x) { return uint8_t(std::lround(clamp01(x) * 255.0f)); }

}  // namespace

const std::vector<std::string_view>& builtinTextureNames() {
    static const std::vector<std::string_view> names = [] {
        std::vector<std::string_view> n;
        for (const Entry& e : kTextures) n.push_back(e.name);
        return n;
    }();
    return names;
}

bool makeBuiltinTexture(std::string_view name, TextureImage& out, int size) {
    const Entry* entry = nullptr;
    for (const Entry& e : kTextures)
        if (e.name == name) entry = &e;
    if (!entry) return false;
    size = std::max(16, size);
    out.width = out.height = size;
    out.rgba.assign(size_t(size) * size * 4, 0);
    const float texel = 1.0f / float(size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const Rgba c = entry->paint((float(x) + 0.5f) * texel, (float(y) + 0.5f) * texel, texel);
            uint8_t* p = &out.rgba[(size_t(y) * size + x) * 4];
            p[0] = toByte(c.r);
            p[1] = toByte(c.g);
            p[2] = toByte(c.b);
            p[3] = toByte(c.a);
        }
    return true;
}

}  // namespace engine
