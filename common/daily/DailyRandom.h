#pragma once
// The daily generator's own random numbers: SplitMix64 and plain integer ranges, so that the same
// seed gives the same draws on every compiler and standard library (the std distributions differ
// between libraries).
#include <cstdint>

namespace getaway::daily {

class DailyRandom {
public:
    explicit DailyRandom(uint64_t seed) : state_(seed) {}

    /// The next 64 random bits.
    uint64_t next();
    /// A whole number in [lo, hi] (both included); lo when hi < lo.
    int64_t range(int64_t lo, int64_t hi);
    /// [lo, hi] in steps of `step` from lo.
    int64_t stepped(int64_t lo, int64_t hi, int64_t step);
    /// True `percent` times in a hundred.
    bool chance(int percent);

private:
    uint64_t state_;
};

/// One well-mixed 64-bit value from two (the seed of a day's candidate from the day's seed).
uint64_t mixSeed(uint64_t a, uint64_t b);

}  // namespace getaway::daily
