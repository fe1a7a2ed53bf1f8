#include "engine/render/ProceduralTextures.h"

#include <algorithm>
#include <cmath>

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

constexpr Rgba kWhite{1, 1, 1, 1};
constexpr Rgba kShade{0.80f, 0.82f, 0.86f, 1};

Rgba stripes(float u, float v, float texel) {
    // Four diagonal bands across the tile, half light, half shaded.
    const float band = wrapDistance((u + v) * 2.0f);            // 0 at a band's centre, 0.5 between
    const float d = (band - 0.25f) / (texel * 2.0f * 1.4142f);  // texels from the band's edge
    return lerp(kWhite, kShade, cover(-d));
}

Rgba checker(float u, float v, float texel) {
    const float n = 4.0f;  // squares along each side
    const float du = (wrapDistance(u * n * 0.5f) - 0.25f) / (texel * n * 0.5f);
    const float dv = (wrapDistance(v * n * 0.5f) - 0.25f) / (texel * n * 0.5f);
    const float a = cover(du), b = cover(dv);
    const float t = a * b + (1 - a) * (1 - b);  // exclusive or, softened at the edges
    // Quieter than the other patterns: it covers whole floors.
    return lerp(Rgba{0.88f, 0.90f, 0.92f, 1}, kWhite, t);
}

Rgba arrow(float u, float v, float texel) {
    // One chevron pointing towards -u, centred across v. A ribbon's u runs against its line
    // (Ribbon.h), so the chevrons point the way the line goes, and a flowing line's growing
    // offset carries them that way too. The ribbon's long edges fade out so that a line drawn
    // with it has soft sides.
    const float x = 0.5f - u, y = v - 0.5f;
    const float tip = 0.22f, thickness = 0.17f;
    const float along = x + std::abs(y) * 0.9f;  // constant along each arm of the chevron
    float d = std::abs(along - tip * 0.5f) - thickness * 0.5f;
    d = std::max(d, std::abs(y) - 0.36f);
    const Rgba mark{0.64f, 0.66f, 0.70f, 1};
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
    return lerp(kWhite, kShade, cover(d / texel));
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
