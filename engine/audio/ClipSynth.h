#pragma once
// The game's sounds, made from a few lines of arithmetic at start-up.
#include <vector>

#include "engine/audio/AudioSource.h"

namespace engine {

/// "crash": a noise burst that decays; "park": a rising two-tone chime; "tap": a short click.
std::vector<AudioClip> synthesizeClips();

}  // namespace engine
