/*
 * Draws a square icon entirely from formulas, at whatever pixel size is asked for. Each pixel is
 * probed at a 4x4 grid of points in unit-square coordinates, with y growing downwards. A probe
 * tests layered shapes by distance and yields either a colour or a miss. The hits are averaged
 * into the pixel's colour and their share becomes its alpha, which smooths the edges and leaves
 * the corners transparent.
 */
#include "tools/icon/IconPainter.h"

#include <algorithm>
#include <cmath>

namespace icon {

namespace {

struct Rgb {
    float r, g, b;
};

// The menu's colours.
constexpr Rgb kYard{0x1d / 255.0f, 0x2b / 255.0f, 0x53 / 255.0f};
constexpr Rgb kPad{0xff / 255.0f, 0xd1 / 255.0f, 0x66 / 255.0f};
constexpr Rgb kBay{0x2e / 255.0f, 0xc4 / 255.0f, 0xb6 / 255.0f};
constexpr Rgb kPath{1.0f, 1.0f, 1.0f};
constexpr Rgb kRunner{0xf7 / 255.0f, 0x7f / 255.0f, 0x00 / 255.0f};

/// Signed distance to a rounded box centred at (cx, cy) with half sizes (hx, hy), corner r.
float roundedBox(float x, float y, float cx, float cy, float hx, float hy, float r) {
    // Measured from a box shrunk by r, so that subtracting r at the end rounds the corners. For
    // the bay (hx 0.16, r 0.04) at x = 0.78, y = 0.22: qx = 0.04, qy = -0.05, result 0, exactly on
    // the edge.
    const float qx = std::fabs(x - cx) - hx + r, qy = std::fabs(y - cy) - hy + r;
    const float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - r;
}

float circle(float x, float y, float cx, float cy, float r) { return std::hypot(x - cx, y - cy) - r; }

/// Point on the path at t in [0, 1]: a quadratic curve from the pad up to the bay.
void pathPoint(float t, float& x, float& y) {
    // The middle point only pulls the curve and is not on it: t = 0.5 gives about (0.66, 0.52).
    const float x0 = 0.30f, y0 = 0.76f, x1 = 0.86f, y1 = 0.52f, x2 = 0.62f, y2 = 0.27f;
    const float u = 1.0f - t;
    x = u * u * x0 + 2 * u * t * x1 + t * t * x2;
    y = u * u * y0 + 2 * u * t * y1 + t * t * y2;
}

float pathDistance(float x, float y) {
    float best = 1e9f;
    // Distance is taken to 65 points, not to segments. Their gaps stay under 0.02, below the 0.035
    // half width used for the stroke, so it has no holes.
    constexpr int kSteps = 64;
    for (int i = 0; i <= kSteps; ++i) {
        float px, py;
        pathPoint(float(i) / kSteps, px, py);
        best = std::min(best, std::hypot(x - px, y - py));
    }
    return best;
}

/// The colour and coverage of one sample point (unit square coordinates).
bool sample(float x, float y, Rgb& out) {
    // A miss leaves `out` unset, so the caller must not read it.
    if (roundedBox(x, y, 0.5f, 0.5f, 0.47f, 0.47f, 0.2f) > 0.0f) return false;
    out = kYard;
    // Later shapes overwrite earlier ones: the pad hides the path's start, and the runner lies on
    // top.
    if (roundedBox(x, y, 0.62f, 0.22f, 0.16f, 0.09f, 0.04f) <= 0.0f) out = kBay;
    if (pathDistance(x, y) <= 0.035f) out = kPath;
    if (circle(x, y, 0.30f, 0.76f, 0.12f) <= 0.0f) out = kPad;
    float rx, ry;
    pathPoint(0.55f, rx, ry);
    if (circle(x, y, rx, ry, 0.075f) <= 0.0f) out = kRunner;
    return true;
}

}  // namespace

std::vector<uint8_t> paintIcon(int size) {
    std::vector<uint8_t> rgba(size_t(size) * size_t(size) * 4, 0);
    constexpr int kGrid = 4;
    for (int py = 0; py < size; ++py)
        for (int px = 0; px < size; ++px) {
            float r = 0, g = 0, b = 0, a = 0;
            for (int sy = 0; sy < kGrid; ++sy)
                for (int sx = 0; sx < kGrid; ++sx) {
                    Rgb c;
                    const float x = (float(px) + (float(sx) + 0.5f) / kGrid) / float(size);
                    const float y = (float(py) + (float(sy) + 0.5f) / kGrid) / float(size);
                    if (!sample(x, y, c)) continue;
                    r += c.r;
                    g += c.g;
                    b += c.b;
                    a += 1.0f;
                }
            uint8_t* p = &rgba[(size_t(py) * size_t(size) + size_t(px)) * 4];
            if (a > 0) {
                // Colours are kept unpremultiplied, as PNG stores them.
                p[0] = uint8_t(std::lround(255.0f * r / a));
                p[1] = uint8_t(std::lround(255.0f * g / a));
                p[2] = uint8_t(std::lround(255.0f * b / a));
            }
            // With 4 hits of 16, alpha is 64 while the colour keeps full strength, having been
            // divided by the hits alone.
            p[3] = uint8_t(std::lround(255.0f * a / (kGrid * kGrid)));
        }
    return rgba;
}

}  // namespace icon
