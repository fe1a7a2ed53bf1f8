/*
 * Turns requests from sources, cues and settings into backend calls. Effects act at once:
 * playEffect records and traces the request, then makes the clip if needed and plays it. Music is
 * deferred: playMusic, stopMusic, a destroyed object or a changed setting only set musicDirty_,
 * and onLateUpdate has settleMusic compare what is wanted with what is playing. Because of that
 * delay, a source that goes away and another that asks for the same loop in one frame leave the
 * music running.
 */
#include <algorithm>
#include <filesystem>

#include "engine/audio/AudioSource.h"
#include "engine/audio/ClipSynth.h"
#include "engine/audio/MusicLoop.h"
#include "engine/core/DataFile.h"
#include "engine/core/Object.h"
#include "engine/core/PlayerSettings.h"
#include "engine/core/Runtime.h"

namespace engine {

namespace {
/// How often a loop whose file is still on its way is looked for again, seconds.
constexpr double kLoopRetry = 0.25;
/// A new loop starts this long after its scene asks for it (game seconds): the screen shows
/// first, and the sound device, which opens with the first sound, does not hold up its first frame.
constexpr double kMusicLead = 0.25;
}  // namespace

// A clip's index is its place in clipNames. The list does not grow after this, so references
// handed out by clip() stay valid while the system lives.
AudioSystem::AudioSystem(Runtime& rt, std::unique_ptr<AudioBackend> backend) : rt_(rt), backend_(std::move(backend)) {
    // Only the names: each clip is made the first time it plays, so the start-up makes none.
    for (const std::string& name : clipNames()) clips_.push_back(AudioClip{name, {}});
    made_.assign(clips_.size(), false);
    played_.reserve(64);
}

AudioSystem::~AudioSystem() = default;

int AudioSystem::clipIndex(const std::string& name) const {
    for (size_t i = 0; i < clips_.size(); ++i)
        if (clips_[i].name == name) return int(i);
    return -1;
}

// An index outside the list, such as the -1 of clipIndex, throws from at() before made_ is read.
// The samples are made before prepare, which hands them to the backend.
const AudioClip& AudioSystem::clip(int index) {
    AudioClip& c = clips_.at(size_t(index));
    if (!made_[size_t(index)]) {
        c = synthesizeClip(c.name);
        made_[size_t(index)] = true;
        backend_->prepare(c, index);
    }
    return c;
}

size_t AudioSystem::clipBytes() const {
    size_t bytes = 0;
    for (const AudioClip& c : clips_) bytes += c.samples.size() * sizeof(float);
    return bytes;
}

void AudioSystem::setPaused(bool paused) {
    if (paused_ == paused) return;
    paused_ = paused;
    // The backend is held while either pause is set, so each setter calls it only when the other
    // is off. With both set, returning to the app leaves the sounds held until the global pause
    // ends too.
    if (!appPaused_) backend_->setPaused(paused);
    if (rt_.trace().enabled()) rt_.trace().emit("audio_pause", {{"paused", paused}});
}

void AudioSystem::onAppPause(Runtime&, bool paused) {
    if (appPaused_ == paused) return;
    appPaused_ = paused;
    if (!paused_) backend_->setPaused(paused);
}

void AudioSystem::record(const std::string& clip) {
    if (played_.size() < kPlayedKept) played_.push_back(clip);
}

void AudioSystem::play(AudioSource& source) { playEffect(source.clip, source.object().name(), source.volume); }

void AudioSystem::playCue(const std::string& clip, const std::string& object, float volume) {
    playEffect(clip, object, volume);
}

void AudioSystem::playEffect(const std::string& clip, const std::string& object, float volume) {
    // Recording and tracing come before the checks that silence a play, so muted, paused and
    // unknown clips show up as well.
    record(clip);
    const bool muted = PlayerSettings::effectsMuted(rt_);
    if (rt_.trace().enabled()) {
        Json fields{{"clip", clip}, {"object", object}, {"bus", "effects"}};
        if (paused_) fields["paused"] = true;
        if (muted) fields["muted"] = true;
        rt_.trace().emit("sound", std::move(fields));
    }
    const int index = clipIndex(clip);
    // Leaving here also avoids synthesizing a clip that would not be heard.
    if (paused_ || muted || index < 0) return;
    this->clip(index);
    // The stored volume is a percentage: a source at 0.5 with the setting at 80 plays at 0.4.
    const float master = float(PlayerSettings::volume(rt_)) / 100.0f;
    backend_->play(index, std::clamp(volume, 0.0f, 1.0f) * master);
}

void AudioSystem::playMusic(AudioSource& source) {
    record(source.clip);
    if (rt_.trace().enabled()) {
        Json fields{{"clip", source.clip}, {"object", source.object().name()}, {"bus", "music"}};
        if (paused_) fields["paused"] = true;
        if (PlayerSettings::musicMuted(rt_)) fields["muted"] = true;
        rt_.trace().emit("sound", std::move(fields));
    }
    // Only a change of loop sets a new lead: asked for at 10.0 s, it may start from 10.25 s.
    // Asking again for the loop that is playing or already wanted does not push the start back.
    if (source.clip != playingMusic_ && source.clip != wantedMusic_) musicStartsAt_ = rt_.time().time + kMusicLead;
    musicSource_ = &source;
    musicObject_ = &source.object();
    wantedMusic_ = source.clip;
    musicDirty_ = true;
}

void AudioSystem::stopMusic(AudioSource& source) {
    // A source that another has since replaced cannot stop the newer one's music.
    if (musicSource_.get() != &source) return;
    musicSource_ = nullptr;
    musicDirty_ = true;
}

void AudioSystem::onObjectDestroyed(Object& object) {
    // Compared by address: by now the source's handle may read empty already.
    if (&object == musicObject_) {
        // The address is forgotten so that a later object allocated in the same place is not taken
        // for this one.
        musicObject_ = nullptr;
        musicDirty_ = true;
    }
}

void AudioSystem::onLateUpdate(Runtime& rt) {
    if (!musicDirty_) return;
    // A loop that waits (for its lead, or for its file still on the way) is looked at when due.
    if (musicWaiting_ && rt.time().time < retryAt_) return;
    settleMusic();
}

// There is a deadline only while a loop waits; a change that is not waiting is settled by the next
// late update.
double AudioSystem::nextDeadline(const Runtime&) const { return musicDirty_ && musicWaiting_ ? retryAt_ : kNever; }

std::shared_ptr<const MusicLoop> AudioSystem::loop(const std::string& name, bool& pending) {
    pending = false;
    // Parsed loops are kept by name and shared with the backend, so playing one again reads no
    // file.
    if (auto it = loops_.find(name); it != loops_.end()) return it->second;
    if (badLoops_.count(name)) return nullptr;
    namespace fs = std::filesystem;
    std::filesystem::path path;
    std::string error;
    Json pattern;
    auto loop = std::make_shared<MusicLoop>();
    if (!confinedPath(rt_.assetsDir(), "music/" + name + ".json", path, error)) {
        // a bad name: reported below
    } else if (std::error_code ec; !fs::exists(path, ec) && rt_.platform().assetsToCome()) {
        // Neither loops_ nor badLoops_ gets the name, so the next call looks for the file again.
        pending = true;  // a page fetches the music after the menu shows
        return nullptr;
    } else if (readDataJson(path, pattern, error) && MusicLoop::parse(pattern, *loop, error)) {
        loops_[name] = loop;
        return loop;
    }
    // A bad name is remembered, so its file is not read again and the error is logged once.
    badLoops_.insert(name);
    rt_.log().error("music '" + name + "': " + oneLine(error) + "; it plays silence");
    return nullptr;
}

void AudioSystem::settleMusic() {
    // The flags are cleared first; the branches below that have to wait set them again.
    musicDirty_ = false;
    musicWaiting_ = false;
    retryAt_ = 0.0;
    AudioSource* source = musicSource_.get();
    if (source && !source->isActiveAndEnabled()) source = nullptr;
    // A missing or disabled source drops the request altogether. Muting does not: wantedMusic_
    // stays, so unmuting can start the loop again.
    if (!source) {
        musicSource_ = nullptr;
        wantedMusic_.clear();
    }
    const std::string wanted = source && !PlayerSettings::musicMuted(rt_) ? wantedMusic_ : std::string();
    const float volume = source ? std::clamp(source->volume, 0.0f, 1.0f) * float(PlayerSettings::volume(rt_)) / 100.0f : 0.0f;
    // Also true when both are empty. For the same loop only the volume is passed on, and the music
    // does not restart.
    if (wanted == playingMusic_) {
        if (!wanted.empty() && volume != playingMusicVolume_) backend_->setMusicVolume(volume);
        playingMusicVolume_ = volume;
        return;
    }
    if (!playingMusic_.empty()) {
        backend_->stopMusic();
        if (rt_.trace().enabled()) rt_.trace().emit("music", {{"clip", playingMusic_}, {"playing", false}});
        playingMusic_.clear();
    }
    if (wanted.empty()) return;
    // The old loop has already been stopped above, so the lead before a new one is silent.
    if (rt_.time().time < musicStartsAt_) {
        musicDirty_ = musicWaiting_ = true;
        retryAt_ = musicStartsAt_;
        return;
    }
    bool pending = false;
    std::shared_ptr<const MusicLoop> music = loop(wanted, pending);
    if (!music) {
        // A file still to come is looked for again after kLoopRetry. A bad loop leaves both flags
        // false, so nothing more happens until another request or setting change.
        musicDirty_ = musicWaiting_ = pending;
        retryAt_ = rt_.time().time + kLoopRetry;
        return;
    }
    backend_->playMusic(music, volume);
    playingMusic_ = wanted;
    playingMusicVolume_ = volume;
    if (rt_.trace().enabled()) rt_.trace().emit("music", {{"clip", playingMusic_}, {"playing", true}});
}

void Audio::setPaused(Runtime& rt, bool paused) {
    if (auto* audio = rt.system<AudioSystem>()) audio->setPaused(paused);
}

void Audio::setVolume(Runtime& rt, int percent) {
    rt.settings().setInt(PlayerSettings::kVolume, std::clamp(percent, 0, 100));
    if (auto* audio = rt.system<AudioSystem>()) audio->settingsChanged();
}

// No settingsChanged here: playEffect reads the switch at each play, and the music does not depend
// on it.
void Audio::setEffectsMuted(Runtime& rt, bool muted) { rt.settings().setInt(PlayerSettings::kEffectsMuted, muted ? 1 : 0); }

void Audio::setMusicMuted(Runtime& rt, bool muted) {
    rt.settings().setInt(PlayerSettings::kMusicMuted, muted ? 1 : 0);
    if (auto* audio = rt.system<AudioSystem>()) audio->settingsChanged();
}

}  // namespace engine
