#pragma once
// Trigonometry that gives the same bits on every build: the C libraries of the desktop (glibc)
// and of the browser build (musl, in Emscripten) round sin, cos, tan and atan differently in the
// last place now and then, and a path drawn through a camera ray or a wall turned by its angle
// decides whether a level is won. These use only +, -, *, / and sqrt, which IEEE 754 fixes, in
// double precision (builds compile with -ffp-contract=off, so no step is fused), and are
// accurate to a few units in the last place of a double.
#include "engine/core/Math.h"

namespace engine::stable {

double sin(double x);
double cos(double x);
double tan(double x);
double atan(double x);

inline float sin(float x) { return float(sin(double(x))); }
inline float cos(float x) { return float(cos(double(x))); }
inline float tan(float x) { return float(tan(double(x))); }
inline float atan(float x) { return float(atan(double(x))); }

/// glm::angleAxis with these: the rotation by `radians` about the unit vector `axis`.
Quat angleAxis(float radians, const Vec3& axis);
/// glm::perspective (right-handed, depth -1 to 1) with these.
Mat4 perspective(float fovyRadians, float aspect, float zNear, float zFar);

}  // namespace engine::stable
