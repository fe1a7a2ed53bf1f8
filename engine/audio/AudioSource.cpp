/*
 * Loads a source's fields and forwards its play and stop to the runtime's AudioSystem, with the
 * category choosing between the effects and the music route.
 */
#include "engine/audio/AudioSource.h"

#include "engine/core/FieldReader.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"

namespace engine {

void AudioSource::load(FieldReader& f) {
    f.read("clip", clip);
    std::string kind;
    if (f.read("category", kind)) {
        // An unknown category is reported and leaves the field as it was.
        if (kind == "effects") category = SoundCategory::Effects;
        else if (kind == "music") category = SoundCategory::Music;
        else f.report("category", "must be \"effects\" or \"music\"");
    }
    if (f.read("volume", volume) && (volume < 0.0f || volume > 1.0f)) {
        f.report("volume", "expected 0..1; clamped");
        volume = std::clamp(volume, 0.0f, 1.0f);
    }
    f.read("playOnStart", playOnStart);
}

void AudioSource::start() {
    if (playOnStart) play();
}

void AudioSource::play() {
    auto* audio = runtime().system<AudioSystem>();
    if (!audio) {
        // Both errors in this method share the flag, so a source logs at most one of them however
        // often it plays.
        if (!reportedUnknown_) runtime().log().error("AudioSource on '" + object().name() + "': audio is not installed");
        reportedUnknown_ = true;
        return;
    }
    if (category == SoundCategory::Music) {
        audio->playMusic(*this);
        return;
    }
    if (audio->clipIndex(clip) < 0 && !reportedUnknown_) {
        reportedUnknown_ = true;
        runtime().log().error("AudioSource on '" + object().name() + "': unknown clip '" + clip + "'; it plays silence");
    }
    // Reached for an unknown clip too, so that the attempt is still recorded and traced.
    audio->play(*this);
}

void AudioSource::stop() {
    if (category != SoundCategory::Music) return;
    if (auto* audio = runtime().system<AudioSystem>()) audio->stopMusic(*this);
}

}  // namespace engine
