#include "engine/audio/AudioModule.h"

#include "engine/core/Runtime.h"

namespace engine {

void installAudio(Runtime& rt) { (void)rt; }

}  // namespace engine
