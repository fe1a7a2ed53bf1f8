#pragma once
// The game's own small mixer: the synthesised clips playing now (voices), added into each
// buffer the audio device asks for. It knows no audio library; the device's callback calls
// `mix` on the audio thread, under the device's lock, and the main thread starts voices under
// the same lock.
#include <cstddef>
#include <vector>

namespace engine {

class VoiceMixer {
public:
    /// Voices that play at once; a play beyond them is dropped, as a full mixer drops it.
    static constexpr size_t kMaxVoices = 16;

    /// Keeps mono float samples for clip `index` (call before its first play).
    void setClip(int index, std::vector<float> samples);
    /// Starts clip `index` at `volume` (0..1); false when the clip is unknown or every voice plays.
    bool play(int index, float volume);
    /// Writes `frames` frames of interleaved float samples, `channels` a frame (the same sound
    /// in each), silence where nothing plays; voices that end are freed.
    void mix(float* out, size_t frames, int channels);
    size_t playing() const { return voices_.size(); }

private:
    struct Voice {
        int clip;
        size_t at;
        float volume;
    };
    std::vector<std::vector<float>> clips_;
    std::vector<Voice> voices_;
};

}  // namespace engine
