/*
 * Forwards a cue to the runtime's SoundCues system; without one, nothing happens.
 */
#include "engine/core/SoundCues.h"

#include "engine/core/Runtime.h"

namespace engine {

void playCue(Runtime& rt, const std::string& clip, const std::string& object, float volume) {
    if (auto* cues = rt.system<SoundCues>()) cues->playCue(clip, object, volume);
}

}  // namespace engine
