#pragma once
// The one seedable generator behind every random draw of the game.
#include <cstdint>
#include <random>

namespace engine {

class Random {
public:
    explicit Random(uint64_t seed = 0x6e7a1f3bu) : gen_(seed) {}
    void seed(uint64_t s) { gen_.seed(s); }
    /// A seed drawn from the system's entropy source.
    static uint64_t entropySeed();
    /// Uniform integer in [lo, hi); returns lo when the range is empty.
    int range(int lo, int hi);
    /// The next 64 bits of the sequence.
    uint64_t next() { return gen_(); }
    /// Uniform float in [lo, hi].
    float rangeFloat(float lo, float hi);

private:
    std::mt19937_64 gen_;
};

}  // namespace engine
