#pragma once
// Audio sources, the synthesized clips they play and the global pause.
//
// Every play is recorded and traced ("sound" with the clip and object name, plus "paused": true
// when the global pause silenced it); whether it is heard depends on the backend: SDL's audio with our
// mixer in a window, a silent recorder headless (GETAWAY_AUDIO=silent) or when no audio device opens.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/System.h"

namespace engine {

class Runtime;

/// What a sound is to the player: the two can be muted apart.
enum class SoundCategory { Effects, Music };

/// "AudioSource": a clip ("crash", "park", "tap"), a volume (0..1) and a category ("effects",
/// the default, or "music").
class AudioSource : public Component {
public:
    std::string clip;
    float volume = 1.0f;
    SoundCategory category = SoundCategory::Effects;

    /// Plays the clip once; several plays overlap.
    void play();

    void load(FieldReader& fields) override;

private:
    bool reportedUnknown_ = false;
};

/// Mono float samples at `kRate` per second, made in code.
struct AudioClip {
    static constexpr int kRate = 44100;
    std::string name;
    std::vector<float> samples;
};

/// What actually makes sound.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    /// Called once per clip before the first play.
    virtual void prepare(const AudioClip& clip, int index) {}
    virtual void play(int clipIndex, float volume) = 0;
    virtual void setPaused(bool paused) {}
    virtual const char* name() const = 0;
};

class AudioSystem : public System {
public:
    explicit AudioSystem(Runtime& rt, std::unique_ptr<AudioBackend> backend);
    ~AudioSystem() override;

    /// The global pause: while set, playing sounds are held and new plays are silent.
    void setPaused(bool paused);
    bool paused() const { return paused_; }
    /// While the app is in the background its sounds are held too, apart from the global pause
    /// (an ad's pause outlasts a trip to another window).
    void onAppPause(Runtime& rt, bool paused) override;
    /// Clips played, in order (silenced ones too).
    const std::vector<std::string>& played() const { return played_; }
    /// "sdl" or "silent".
    const char* backendName() const { return backend_->name(); }
    /// Index of a known clip, or -1.
    int clipIndex(const std::string& name) const;
    const std::vector<AudioClip>& clips() const { return clips_; }

    /// Plays on behalf of `source`; used by AudioSource::play.
    void play(AudioSource& source);

private:
    Runtime& rt_;
    std::unique_ptr<AudioBackend> backend_;
    std::vector<AudioClip> clips_;
    std::vector<std::string> played_;
    bool paused_ = false;
    bool appPaused_ = false;
};

namespace Audio {
/// Sets the global pause of `rt`'s audio; nothing without an audio system.
void setPaused(Runtime& rt, bool paused);
/// Stores the master volume (percent, clamped to 0..100); every later play is that loud.
void setVolume(Runtime& rt, int percent);
/// Stores whether sound effects are muted; a muted play is traced but not heard.
void setEffectsMuted(Runtime& rt, bool muted);
/// Stores whether music is muted: sources of the music category are then traced but not heard.
void setMusicMuted(Runtime& rt, bool muted);
}  // namespace Audio

}  // namespace engine
