// The trigonometry that decides outcomes gives the same bits on every build: it agrees with the C
// library to within a few units in the last place of a double, and its bits are pinned here, so a
// build whose arithmetic differs (a fused multiply-add, another rounding) fails.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>

#include "engine/core/StableMath.h"

namespace {

uint64_t bitsHash(double (*f)(double), double from, double to, int n) {
    uint64_t h = 0xcbf29ce484222325ull;
    for (int i = 0; i <= n; ++i) {
        const double x = from + (to - from) * double(i) / double(n);
        const double y = f(x);
        uint64_t u;
        std::memcpy(&u, &y, sizeof u);
        for (int b = 0; b < 8; ++b) {
            h ^= (u >> (8 * b)) & 0xff;
            h *= 0x100000001b3ull;
        }
    }
    return h;
}

double ssin(double x) { return engine::stable::sin(x); }
double scos(double x) { return engine::stable::cos(x); }
double stan(double x) { return engine::stable::tan(x); }
double satan(double x) { return engine::stable::atan(x); }

TEST(StableMath, AgreesWithTheCLibraryToAFewUnitsInTheLastPlace) {
    struct Case {
        const char* name;
        double (*ours)(double);
        double (*libm)(double);
        double from, to;
    };
    const Case cases[] = {
        {"sin", ssin, [](double x) { return std::sin(x); }, -1800.0, 1800.0},
        {"cos", scos, [](double x) { return std::cos(x); }, -1800.0, 1800.0},
        {"tan", stan, [](double x) { return std::tan(x); }, -1.5, 1.5},
        {"atan", satan, [](double x) { return std::atan(x); }, -1000.0, 1000.0},
    };
    for (const Case& c : cases)
        for (int i = 0; i <= 20000; ++i) {
            const double x = c.from + (c.to - c.from) * i / 20000.0;
            const double want = c.libm(x), got = c.ours(x);
            EXPECT_NEAR(got, want, 1e-14 * std::max(1.0, std::abs(want))) << c.name << "(" << x << ")";
        }
    EXPECT_EQ(engine::stable::sin(0.0), 0.0);
    EXPECT_EQ(engine::stable::cos(0.0), 1.0);
    EXPECT_TRUE(std::isnan(engine::stable::sin(INFINITY)));
}

TEST(StableMath, GivesThePinnedBits) {
    // Written by this test on the desktop build; the browser build must give the same.
    EXPECT_EQ(bitsHash(ssin, -1800.0, 1800.0, 100000), 0x218cece5ca7bb4a5ull);
    EXPECT_EQ(bitsHash(scos, -1800.0, 1800.0, 100000), 0xcc9cfe6e96120b4bull);
    EXPECT_EQ(bitsHash(satan, -1000.0, 1000.0, 100000), 0x78863e4605e0c42eull);
}

}  // namespace
