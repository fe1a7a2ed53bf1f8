#pragma once
// The two ways sound leaves the engine.
#include <functional>
#include <memory>
#include <string>

#include "engine/audio/AudioSource.h"

namespace engine {

/// Plays nothing; the audio system records plays regardless.
class SilentAudioBackend : public AudioBackend {
public:
    void play(int, float) override { ++plays; }
    void playMusic(std::shared_ptr<const MusicLoop>, float) override { musicOn = true; }
    void stopMusic() override { musicOn = false; }
    const char* name() const override { return "silent"; }
    int plays = 0;
    bool musicOn = false;
};

/// SDL's audio on the default device, our own mixer adding the clips. The device opens with the
/// first sound; `report` hears, once, that none would open (the game then plays silently).
std::unique_ptr<AudioBackend> makeSdlAudioBackend(std::function<void(const std::string&)> report);

}  // namespace engine
