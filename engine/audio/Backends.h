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

/// SDL's audio on the default device, our own mixer adding the clips; null when no device opens.
std::unique_ptr<AudioBackend> openSdlAudioBackend(std::string& error);

}  // namespace engine
