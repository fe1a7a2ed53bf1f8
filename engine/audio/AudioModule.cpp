/*
 * Registers the AudioSource component and, unless the runtime already has an AudioSystem, adds one
 * on the backend that an environment variable selects.
 */
#include "engine/audio/AudioModule.h"

#include <cstdlib>
#include <cstring>

#include "engine/audio/AudioSource.h"
#include "engine/audio/Backends.h"
#include "engine/core/Runtime.h"

namespace engine {

void installAudio(Runtime& rt) {
    rt.registry().add<AudioSource>("AudioSource");
    if (rt.system<AudioSystem>()) return;
    std::unique_ptr<AudioBackend> backend;
    // Only the exact value silent selects the recorder; an unset variable or another spelling
    // gives SDL.
    const char* choice = std::getenv("GETAWAY_AUDIO");
    if (choice && std::strcmp(choice, "silent") == 0) backend = std::make_unique<SilentAudioBackend>();
    else backend = makeSdlAudioBackend([&log = rt.log()](const std::string& problem) { log.error(problem); });
    rt.addSystem(std::make_unique<AudioSystem>(rt, std::move(backend)));
}

}  // namespace engine
