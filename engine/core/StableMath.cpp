#include "engine/core/StableMath.h"

#include <cmath>

namespace engine::stable {

namespace {

// pi/2 in three parts (Cody and Waite), each exact in few enough bits that k * part is exact for
// the angles a data file can give.
constexpr double kPio2Hi = 1.57079632673412561417e+00;
constexpr double kPio2Mid = 6.07710050650619224932e-11;
constexpr double kPio2Lo = 2.02226624879595063154e-21;
constexpr double kTwoOverPi = 6.36619772367581382433e-01;
constexpr double kPio2 = 1.57079632679489661923;

/// sin and cos of r, |r| <= pi/4, by their Taylor series (the terms past these are below 1e-19).
double sinSeries(double r) {
    const double r2 = r * r;
    double term = r, sum = r;
    for (int n = 1; n <= 9; ++n) {
        term = -term * r2 / double((2 * n) * (2 * n + 1));
        sum += term;
    }
    return sum;
}
double cosSeries(double r) {
    const double r2 = r * r;
    double term = 1.0, sum = 1.0;
    for (int n = 1; n <= 9; ++n) {
        term = -term * r2 / double((2 * n - 1) * (2 * n));
        sum += term;
    }
    return sum;
}

/// x = k * pi/2 + r, |r| <= pi/4 (about).
double reduce(double x, long long& k) {
    const double kd = std::floor(x * kTwoOverPi + 0.5);
    k = static_cast<long long>(kd);
    return ((x - kd * kPio2Hi) - kd * kPio2Mid) - kd * kPio2Lo;
}

}  // namespace

double sin(double x) {
    if (!std::isfinite(x)) return x - x;  // NaN
    long long k;
    const double r = reduce(x, k);
    switch (k & 3) {
        case 0: return sinSeries(r);
        case 1: return cosSeries(r);
        case 2: return -sinSeries(r);
        default: return -cosSeries(r);
    }
}

double cos(double x) {
    if (!std::isfinite(x)) return x - x;
    long long k;
    const double r = reduce(x, k);
    switch (k & 3) {
        case 0: return cosSeries(r);
        case 1: return -sinSeries(r);
        case 2: return -cosSeries(r);
        default: return sinSeries(r);
    }
}

double tan(double x) { return sin(x) / cos(x); }

double atan(double x) {
    if (std::isnan(x)) return x;
    const bool negative = x < 0.0;
    double t = negative ? -x : x;
    double offset = 0.0, sign = 1.0;
    if (t > 1.0) {
        // atan(t) = pi/2 - atan(1/t)
        t = 1.0 / t;
        offset = kPio2;
        sign = -1.0;
    }
    // atan(t) = 2 atan(t / (1 + sqrt(1 + t^2))), twice: t <= tan(pi/16) < 0.2.
    for (int i = 0; i < 2; ++i) t = t / (1.0 + std::sqrt(1.0 + t * t));
    const double t2 = t * t;
    double power = t, sum = t;
    for (int n = 1; n <= 15; ++n) {
        power = -power * t2;
        sum += power / double(2 * n + 1);
    }
    const double a = offset + sign * (4.0 * sum);
    return negative ? -a : a;
}

Quat angleAxis(float radians, const Vec3& axis) {
    const float half = radians * 0.5f;
    const float s = sin(half);
    return Quat(cos(half), axis.x * s, axis.y * s, axis.z * s);
}

Mat4 perspective(float fovy, float aspect, float zNear, float zFar) {
    const float tanHalf = tan(fovy / 2.0f);
    Mat4 m(0.0f);
    m[0][0] = 1.0f / (aspect * tanHalf);
    m[1][1] = 1.0f / tanHalf;
    m[2][2] = -(zFar + zNear) / (zFar - zNear);
    m[2][3] = -1.0f;
    m[3][2] = -(2.0f * zFar * zNear) / (zFar - zNear);
    return m;
}

}  // namespace engine::stable
