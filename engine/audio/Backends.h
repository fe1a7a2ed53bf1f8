#pragma once
// The two ways sound leaves the engine.
#include <memory>

#include "engine/audio/AudioSource.h"

namespace engine {

/// Plays nothing; the audio system records plays regardless.
class SilentAudioBackend : public AudioBackend {
public:
    void play(int, float) override { ++plays; }
    const char* name() const override { return "silent"; }
    int plays = 0;
};

/// SDL2_mixer on the default audio device; null when the device does not open.
std::unique_ptr<AudioBackend> openMixerBackend(std::string& error);

}  // namespace engine
