#include "engine/audio/ClipSynth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace engine {

namespace {
constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;
constexpr float kRate = float(AudioClip::kRate);

std::vector<float> silence(float seconds) { return std::vector<float>(size_t(seconds * kRate), 0.0f); }

/// A fixed-seed generator keeps a noisy sound (and every run) the same.
struct Noise {
    uint32_t state;
    float next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return float(state) / float(UINT32_MAX) * 2.0f - 1.0f;
    }
};

/// A struck note added into `out` from `at` seconds: a quick rise, an exponential fall, a little
/// of the octave above for brightness.
void addNote(std::vector<float>& out, float at, float freq, float decay, float gain, float octave = 0.3f) {
    const size_t from = size_t(at * kRate);
    for (size_t i = from; i < out.size(); ++i) {
        const float t = float(i - from) / kRate;
        const float env = std::exp(-t * decay) * std::min(1.0f, t * 500.0f);
        if (env < 1e-4f && t > 0.01f) break;
        out[i] += gain * env * (std::sin(kTwoPi * freq * t) + octave * std::sin(kTwoPi * 2.0f * freq * t));
    }
}

/// Fades the last few milliseconds to nothing, so that no clip ends on a step.
void fadeTail(std::vector<float>& s, float seconds = 0.005f) {
    const size_t n = std::min(s.size(), size_t(seconds * kRate));
    for (size_t i = 0; i < n; ++i) s[s.size() - 1 - i] *= float(i) / float(n);
}

AudioClip crash() {
    AudioClip c{"crash", {}};
    const int n = int(0.6f * AudioClip::kRate);
    c.samples.resize(size_t(n));
    Noise noise{0x9e3779b9u};
    float low = 0.0f;
    for (int i = 0; i < n; ++i) {
        const float white = noise.next();
        low += 0.15f * (white - low);  // darker rumble under the hiss
        const float t = float(i) / AudioClip::kRate;
        const float env = std::exp(-t * 7.0f) * std::min(1.0f, t * 400.0f);
        c.samples[size_t(i)] = env * (0.45f * white + 0.9f * low);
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

AudioClip pad() {
    AudioClip c{"pad", silence(0.14f)};
    // A blip that slides up a fifth, on a soft low knock.
    double phase = 0.0;
    for (size_t i = 0; i < c.samples.size(); ++i) {
        const float t = float(i) / kRate;
        const float f = 440.0f + 220.0f * std::min(1.0f, t / 0.06f);
        phase += double(f) / kRate;
        const float env = std::exp(-t * 28.0f) * std::min(1.0f, t * 800.0f);
        const float knock = std::exp(-t * 60.0f) * std::sin(kTwoPi * 110.0f * t);
        c.samples[i] = env * 0.45f * float(std::sin(2.0 * std::numbers::pi * phase)) + 0.35f * knock;
    }
    fadeTail(c.samples);
    return c;
}

AudioClip point() {
    AudioClip c{"point", silence(0.03f)};
    for (size_t i = 0; i < c.samples.size(); ++i) {
        const float t = float(i) / kRate;
        c.samples[i] = 0.3f * std::exp(-t * 220.0f) * std::min(1.0f, t * 2000.0f) * std::sin(kTwoPi * 2637.0f * t);  // E7
    }
    fadeTail(c.samples);
    return c;
}

AudioClip ready() {
    AudioClip c{"ready", silence(0.36f)};
    const float notes[] = {783.99f, 987.77f, 1174.66f};  // G5 B5 D6
    for (int k = 0; k < 3; ++k) addNote(c.samples, 0.07f * float(k), notes[k], 14.0f, 0.3f);
    fadeTail(c.samples);
    return c;
}

AudioClip send() {
    AudioClip c{"send", silence(0.28f)};
    // Noise through a resonant band that sweeps upwards (a state-variable filter), and a low
    // note that drops a little: off it goes.
    Noise noise{0x2545f491u};
    float low = 0.0f, band = 0.0f;
    for (size_t i = 0; i < c.samples.size(); ++i) {
        const float t = float(i) / kRate;
        const float centre = 400.0f + 2600.0f * (t / 0.28f);
        const float f = 2.0f * std::sin(std::numbers::pi_v<float> * centre / kRate);
        const float high = noise.next() - low - 0.5f * band;
        band += f * high;
        low += f * band;
        const float env = std::sin(std::numbers::pi_v<float> * std::min(1.0f, t / 0.28f));
        const float tone = std::exp(-t * 12.0f) * std::sin(kTwoPi * (196.0f - 60.0f * t) * t);
        c.samples[i] = 0.35f * env * band + 0.3f * tone;
    }
    fadeTail(c.samples);
    return c;
}

AudioClip win() {
    AudioClip c{"win", silence(1.6f)};
    // C5 E5 G5 C6, then the C major chord rings out with the octave below.
    const float run[] = {523.25f, 659.25f, 783.99f, 1046.5f};
    for (int k = 0; k < 4; ++k) addNote(c.samples, 0.11f * float(k), run[k], 9.0f, 0.22f);
    for (float f : {261.63f, 523.25f, 659.25f, 783.99f}) addNote(c.samples, 0.5f, f, 2.6f, 0.14f, 0.2f);
    fadeTail(c.samples, 0.02f);
    return c;
}

struct Maker {
    const char* name;
    AudioClip (*make)();
};

constexpr Maker kMakers[] = {{"crash", crash}, {"park", chime}, {"tap", click},   {"pad", pad},
                             {"point", point}, {"ready", ready}, {"send", send}, {"win", win}};

}  // namespace

const std::vector<std::string>& clipNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n;
        for (const Maker& m : kMakers) n.push_back(m.name);
        return n;
    }();
    return names;
}

AudioClip synthesizeClip(const std::string& name) {
    for (const Maker& m : kMakers)
        if (name == m.name) return m.make();
    return AudioClip{name, {}};
}

std::vector<AudioClip> synthesizeClips() {
    std::vector<AudioClip> all;
    for (const Maker& m : kMakers) all.push_back(m.make());
    return all;
}

}  // namespace engine
