#pragma once
// The game's sounds, each made from a few lines of arithmetic the first time it plays.
//
// Effects (the name is what a scene or a cue says):
//   "tap"    a short click: a button's press
//   "pad"    a soft rising blip: the press on the start pad that begins a path
//   "point"  a faint tick: a point added to the path being drawn
//   "ready"  three quick rising notes: the path is built
//   "send"   a rising whoosh over a low note: a runner leaves along the path
//   "park"   a rising two-tone chime: a runner scored
//   "crash"  a noise burst that decays: a runner hit an obstacle
//   "win"    a bright four-note jingle and a chord: the win screen
// Each is a pure function of nothing: the same samples every time, on every build.
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"

namespace engine {

/// Every clip name, in a fixed order: a clip's index is its place here.
const std::vector<std::string>& clipNames();
/// Makes the clip called `name` (empty samples for a name not in `clipNames`).
AudioClip synthesizeClip(const std::string& name);
/// Every clip, in the order of `clipNames`.
std::vector<AudioClip> synthesizeClips();

}  // namespace engine
