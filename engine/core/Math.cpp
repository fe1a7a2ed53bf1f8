/*
 * Builds rotations from Euler angles or a view direction and parses hex colors; the functions
 * share no state and do not call one another.
 */
#include "engine/core/Math.h"

#include "engine/core/StableMath.h"

#include <string>

namespace engine {

Quat quatFromEulerDegrees(const Vec3& deg) {
    const Vec3 r = glm::radians(deg);
    return stable::angleAxis(r.y, Vec3(0, 1, 0)) * stable::angleAxis(r.x, Vec3(1, 0, 0)) *
           stable::angleAxis(r.z, Vec3(0, 0, 1));
}

Quat lookRotation(const Vec3& direction, const Vec3& up) {
    const float len = glm::length(direction);
    if (len < 1e-6f) return Quat(1, 0, 0, 0);
    const Vec3 f = direction / len;
    Vec3 r = glm::cross(up, f);
    // A direction parallel to `up` leaves no sideways axis, so +Z stands in: with the default up
    // and f = (0,1,0), r becomes (-1,0,0).
    if (glm::length(r) < 1e-6f) r = glm::cross(Vec3(0, 0, 1), f);  // looking straight up or down
    r = glm::normalize(r);
    const Vec3 u = glm::cross(f, r);
    glm::mat3 m;
    m[0] = r;
    m[1] = u;
    m[2] = f;
    return glm::normalize(glm::quat_cast(m));
}

bool parseHexColor(const std::string& text, Color& out) {
    if (text.size() != 7 && text.size() != 9) return false;
    if (text[0] != '#') return false;
    unsigned v[4] = {0, 0, 0, 255};
    // Seven characters fill v[0] to v[2] and leave alpha at 255; nine fill all four. "#ff8000"
    // gives 255, 128, 0, 255. `out` is written only after every digit has parsed.
    for (size_t i = 0; i * 2 + 1 < text.size(); ++i) {
        unsigned byte = 0;
        for (int k = 0; k < 2; ++k) {
            const char c = text[1 + i * 2 + k];
            byte <<= 4;
            if (c >= '0' && c <= '9') byte |= unsigned(c - '0');
            else if (c >= 'a' && c <= 'f') byte |= unsigned(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F') byte |= unsigned(c - 'A' + 10);
            else return false;
        }
        v[i] = byte;
    }
    out = Color(v[0] / 255.0f, v[1] / 255.0f, v[2] / 255.0f, v[3] / 255.0f);
    return true;
}

}  // namespace engine
