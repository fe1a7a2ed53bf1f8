/*
 * Turns a seed into repeatable draws: next() steps the one state word and hashes it, and the other
 * draws come through range(), so an added or dropped call shifts every later number.
 */
#include "common/daily/DailyRandom.h"

namespace getaway::daily {

namespace {

uint64_t finalise(uint64_t z) {
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

}  // namespace

uint64_t DailyRandom::next() {
    state_ += 0x9e3779b97f4a7c15ULL;
    return finalise(state_);
}

int64_t DailyRandom::range(int64_t lo, int64_t hi) {
    // A range of one value returns without advancing the state.
    if (hi <= lo) return lo;
    const uint64_t span = uint64_t(hi - lo) + 1;
    // Rejection keeps every value equally likely.
    const uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    uint64_t v = next();
    while (v >= limit) v = next();
    return lo + int64_t(v % span);
}

int64_t DailyRandom::stepped(int64_t lo, int64_t hi, int64_t step) {
    if (step <= 0) return lo;
    // The division rounds down: 0 to 10 by 4 gives 0, 4 or 8.
    return lo + step * range(0, (hi - lo) / step);
}

bool DailyRandom::chance(int percent) { return range(0, 99) < percent; }

uint64_t mixSeed(uint64_t a, uint64_t b) { return finalise(finalise(a) ^ (b * 0x9e3779b97f4a7c15ULL + 0x632be59bd9b4e019ULL)); }

}  // namespace getaway::daily
