#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/audio/ClipSynth.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"

namespace engine {

AudioSystem::AudioSystem(Runtime& rt, std::unique_ptr<AudioBackend> backend)
    : rt_(rt), backend_(std::move(backend)), clips_(synthesizeClips()) {
    for (size_t i = 0; i < clips_.size(); ++i) backend_->prepare(clips_[i], int(i));
    played_.reserve(64);
}

AudioSystem::~AudioSystem() = default;

int AudioSystem::clipIndex(const std::string& name) const {
    for (size_t i = 0; i < clips_.size(); ++i)
        if (clips_[i].name == name) return int(i);
    return -1;
}

void AudioSystem::setPaused(bool paused) {
    if (paused_ == paused) return;
    paused_ = paused;
    backend_->setPaused(paused);
    if (rt_.trace().enabled()) rt_.trace().emit("audio_pause", {{"paused", paused}});
}

void AudioSystem::play(AudioSource& source) {
    played_.push_back(source.clip);
    if (rt_.trace().enabled()) {
        Json fields{{"clip", source.clip}, {"object", source.object().name()}};
        if (paused_) fields["paused"] = true;
        rt_.trace().emit("sound", std::move(fields));
    }
    const int index = clipIndex(source.clip);
    if (paused_ || index < 0) return;
    backend_->play(index, std::clamp(source.volume, 0.0f, 1.0f));
}

void Audio::setPaused(Runtime& rt, bool paused) {
    if (auto* audio = rt.system<AudioSystem>()) audio->setPaused(paused);
}

}  // namespace engine
