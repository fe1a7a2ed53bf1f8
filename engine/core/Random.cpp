#include "engine/core/Random.h"

namespace engine {

uint64_t Random::entropySeed() {
    std::random_device device;
    return (uint64_t(device()) << 32) ^ uint64_t(device());
}

int Random::range(int lo, int hi) {
    if (hi <= lo) return lo;
    // Our own reduction, so the sequence does not depend on the standard library's distributions.
    const uint64_t span = uint64_t(int64_t(hi) - int64_t(lo));
    const uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    uint64_t v;
    do v = gen_();
    while (v >= limit);
    return int(int64_t(lo) + int64_t(v % span));
}

float Random::rangeFloat(float lo, float hi) {
    const double u = double(gen_() >> 11) * (1.0 / 9007199254740992.0);
    return float(lo + (hi - lo) * u);
}

}  // namespace engine
