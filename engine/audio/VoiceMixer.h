#pragma once
// The game's own small mixer: the synthesised clips playing now (voices) and the music loop,
// added into each buffer the audio device asks for. It knows no audio library; the device's
// callback calls `mix` on the audio thread, under the device's lock, and the main thread starts
// voices and changes the music under the same lock.
//
// The music is ducked under the effects: while any voice plays, the music falls to `kDuck` of
// its level within a few milliseconds, and comes back over a quarter of a second after the last
// voice ends.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/audio/MusicLoop.h"

namespace engine {

class VoiceMixer {
public:
    /// Voices that play at once; a play beyond them is dropped, as a full mixer drops it.
    static constexpr size_t kMaxVoices = 16;
    /// The music's level, of its own, while an effect plays.
    static constexpr float kDuck = 0.4f;

    /// Keeps mono float samples for clip `index` (call before its first play).
    void setClip(int index, std::vector<float> samples);
    /// Starts clip `index` at `volume` (0..1); false when the clip is unknown or every voice plays.
    bool play(int index, float volume);

    /// Plays `loop` round and round from its start at `volume` (0..1), in place of any music before.
    void playMusic(std::shared_ptr<const MusicLoop> loop, float volume);
    /// The music stops at once (its loop is let go).
    void stopMusic();
    void setMusicVolume(float volume);
    bool musicPlaying() const { return music_ != nullptr; }
    /// The music's ducking level now, kDuck..1.
    float musicDuck() const { return duck_; }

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
    void mixMusic(float* mono, size_t frames);

    std::vector<std::vector<float>> clips_;
    std::vector<Voice> voices_;
    std::shared_ptr<const MusicLoop> music_;
    int64_t musicAt_ = 0;
    float musicVolume_ = 1.0f;
    float duck_ = 1.0f;
};

}  // namespace engine
