#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/audio/ClipSynth.h"
#include "engine/core/Object.h"
#include "engine/core/PlayerSettings.h"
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
    if (!appPaused_) backend_->setPaused(paused);
    if (rt_.trace().enabled()) rt_.trace().emit("audio_pause", {{"paused", paused}});
}

void AudioSystem::onAppPause(Runtime&, bool paused) {
    if (appPaused_ == paused) return;
    appPaused_ = paused;
    if (!paused_) backend_->setPaused(paused);
}

void AudioSystem::play(AudioSource& source) {
    played_.push_back(source.clip);
    const bool muted = source.category == SoundCategory::Music ? PlayerSettings::musicMuted(rt_) : PlayerSettings::effectsMuted(rt_);
    if (rt_.trace().enabled()) {
        Json fields{{"clip", source.clip}, {"object", source.object().name()}};
        if (paused_) fields["paused"] = true;
        if (muted) fields["muted"] = true;
        rt_.trace().emit("sound", std::move(fields));
    }
    const int index = clipIndex(source.clip);
    if (paused_ || muted || index < 0) return;
    const float master = float(PlayerSettings::volume(rt_)) / 100.0f;
    backend_->play(index, std::clamp(source.volume, 0.0f, 1.0f) * master);
}

void Audio::setPaused(Runtime& rt, bool paused) {
    if (auto* audio = rt.system<AudioSystem>()) audio->setPaused(paused);
}

void Audio::setVolume(Runtime& rt, int percent) {
    rt.settings().setInt(PlayerSettings::kVolume, std::clamp(percent, 0, 100));
}

void Audio::setEffectsMuted(Runtime& rt, bool muted) { rt.settings().setInt(PlayerSettings::kEffectsMuted, muted ? 1 : 0); }

void Audio::setMusicMuted(Runtime& rt, bool muted) { rt.settings().setInt(PlayerSettings::kMusicMuted, muted ? 1 : 0); }

}  // namespace engine
