#pragma once
// Short sounds that any part of the engine or the game asks for by name (a button's press, the
// press on the start pad), without knowing what plays them. The audio system answers; without
// one (a test's bare runtime) a cue is nothing.
#include <string>

namespace engine {

class Runtime;

/// What plays a cue: implemented by the audio system.
class SoundCues {
public:
    virtual ~SoundCues() = default;
    /// Plays `clip` once on the effects bus on behalf of the object named `object`, at `volume`
    /// (0..1) times the player's volume; traced like every sound.
    virtual void playCue(const std::string& clip, const std::string& object, float volume) = 0;
};

/// Plays `clip` on the effects bus through `rt`'s audio, if it has any.
void playCue(Runtime& rt, const std::string& clip, const std::string& object, float volume = 1.0f);

}  // namespace engine
