#include "engine/audio/ClipSynth.h"

#include <cmath>
#include <cstdint>
#include <numbers>

namespace engine {

namespace {
constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;

AudioClip crash() {
    AudioClip c{"crash", {}};
    const int n = int(0.6f * AudioClip::kRate);
    c.samples.resize(size_t(n));
    // A fixed-seed generator keeps the sound (and every run) the same.
    uint32_t state = 0x9e3779b9u;
    float low = 0.0f;
    for (int i = 0; i < n; ++i) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        const float noise = float(state) / float(UINT32_MAX) * 2.0f - 1.0f;
        low += 0.15f * (noise - low);  // darker rumble under the hiss
        const float t = float(i) / AudioClip::kRate;
        const float env = std::exp(-t * 7.0f) * std::min(1.0f, t * 400.0f);
        c.samples[size_t(i)] = env * (0.45f * noise + 0.9f * low);
    }
    return c;
}

AudioClip chime() {
    AudioClip c{"park", {}};
    const int n = int(0.5f * AudioClip::kRate);
    c.samples.resize(size_t(n));
    const int half = n / 2;
    for (int i = 0; i < n; ++i) {
        const bool second = i >= half;
        const float t = float(second ? i - half : i) / AudioClip::kRate;
        const float f = second ? 1318.5f : 987.8f;  // B5 then E6
        const float env = std::exp(-t * 9.0f) * std::min(1.0f, t * 600.0f);
        c.samples[size_t(i)] = 0.5f * env * (std::sin(kTwoPi * f * t) + 0.3f * std::sin(kTwoPi * 2.0f * f * t));
    }
    return c;
}

AudioClip click() {
    AudioClip c{"tap", {}};
    const int n = int(0.04f * AudioClip::kRate);
    c.samples.resize(size_t(n));
    for (int i = 0; i < n; ++i) {
        const float t = float(i) / AudioClip::kRate;
        c.samples[size_t(i)] = 0.6f * std::exp(-t * 150.0f) * std::sin(kTwoPi * 1800.0f * t);
    }
    return c;
}
}  // namespace

std::vector<AudioClip> synthesizeClips() { return {crash(), chime(), click()}; }

}  // namespace engine
