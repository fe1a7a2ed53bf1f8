#pragma once
// The engine's vector types: glm, with the few helpers the engine needs on top.
#include <string>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/matrix_transform.hpp>

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

/// RGBA, each channel 0..1.
using Color = glm::vec4;

/// A half-line in world space; `direction` is unit length.
struct Ray {
    Vec3 origin{0.0f};
    Vec3 direction{0.0f, 0.0f, 1.0f};
    Vec3 at(float t) const { return origin + direction * t; }
};

inline constexpr Vec3 kWorldUp{0.0f, 1.0f, 0.0f};
/// The engine's forward axis is +Z (left-handed look: x right, y up, z into the screen).
inline constexpr Vec3 kForward{0.0f, 0.0f, 1.0f};

/// Rotation from Euler angles in degrees, applied Z, then X, then Y (yaw last); the same bits on
/// every build (StableMath.h).
Quat quatFromEulerDegrees(const Vec3& deg);

/// Rotation that turns +Z towards `direction` with `up` kept as up; identity for a zero direction.
Quat lookRotation(const Vec3& direction, const Vec3& up = kWorldUp);

/// Parses "#rrggbb" or "#rrggbbaa"; returns false when the text is not of that form.
bool parseHexColor(const std::string& text, Color& out);

}  // namespace engine
