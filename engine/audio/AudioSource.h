#pragma once
// Audio sources, the synthesized clips they play, the music loop and the global pause.
//
// Two buses: effects (short clips, any number at once) and music (one loop at a time, ducked
// under the effects). Every play is recorded and traced ("sound" with the clip, the object and
// the bus, plus "paused": true when the global pause silenced it, "muted": true when the player's
// switch did); the music's own starts and stops are traced as "music" with the clip and
// "playing". Whether anything is heard depends on the backend: SDL's audio with our mixer in a
// window, a silent recorder headless (GETAWAY_AUDIO=silent) or when no audio device opens.
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/SoundCues.h"
#include "engine/core/System.h"

namespace engine {

class Runtime;

/// What a sound is to the player: the two can be muted apart.
enum class SoundCategory { Effects, Music };

class MusicLoop;

/// "AudioSource": a clip ("crash", "park", "tap", ...; see ClipSynth.h), a volume (0..1), a
/// category ("effects", the default, or "music") and "playOnStart". A music source's clip names
/// a loop of data/music/ ("menu" is data/music/menu.json), played round and round while its
/// object lives (or until another music source plays): a scene that follows with the same loop
/// keeps it playing on, without a restart.
class AudioSource : public Component {
public:
    std::string clip;
    float volume = 1.0f;
    SoundCategory category = SoundCategory::Effects;
    /// Plays at the source's start step.
    bool playOnStart = false;

    /// Effects: plays the clip once; several plays overlap. Music: makes this source's loop the
    /// music from the end of this frame on.
    void play();
    /// Music: stops this source's loop if it is the music. Effects: nothing (a clip plays out).
    void stop();

    void load(FieldReader& fields) override;
    void start() override;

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
    /// Plays `loop` round and round from its start, in place of any music before.
    virtual void playMusic(std::shared_ptr<const MusicLoop> loop, float volume) {}
    virtual void stopMusic() {}
    virtual void setMusicVolume(float volume) {}
    virtual void setPaused(bool paused) {}
    virtual const char* name() const = 0;
};

class AudioSystem : public System, public SoundCues {
public:
    explicit AudioSystem(Runtime& rt, std::unique_ptr<AudioBackend> backend);
    ~AudioSystem() override;

    /// The global pause: while set, playing sounds are held and new plays are silent.
    void setPaused(bool paused);
    bool paused() const { return paused_; }
    /// While the app is in the background its sounds are held too, apart from the global pause
    /// (an ad's pause outlasts a trip to another window).
    void onAppPause(Runtime& rt, bool paused) override;
    /// Clips and loops played, in order (silenced ones too); the first kPlayedKept of a run.
    const std::vector<std::string>& played() const { return played_; }
    static constexpr size_t kPlayedKept = 4096;
    /// "sdl" or "silent".
    const char* backendName() const { return backend_->name(); }
    /// Index of a known clip, or -1.
    int clipIndex(const std::string& name) const;
    /// Clip `index` (of clipIndex), made now if it has not played yet.
    const AudioClip& clip(int index);
    /// Bytes of the clips made so far (each is made the first time it plays).
    size_t clipBytes() const;
    /// The loop playing now ("" when none), as the speakers have it.
    const std::string& music() const { return playingMusic_; }

    /// Plays on behalf of `source`; used by AudioSource::play.
    void play(AudioSource& source);
    /// Music from `source`; used by AudioSource::play and stop.
    void playMusic(AudioSource& source);
    void stopMusic(AudioSource& source);
    /// The player's volume or music switch changed (Audio::setVolume and the like call it).
    void settingsChanged() { musicDirty_ = true; }
    void playCue(const std::string& clip, const std::string& object, float volume) override;

    void onLateUpdate(Runtime& rt) override;
    void onObjectDestroyed(Object& object) override;
    double nextDeadline(const Runtime& rt) const override;

private:
    void playEffect(const std::string& clip, const std::string& object, float volume);
    /// Brings the speakers' music in line with the source that asks for it and the switch.
    void settleMusic();
    /// The loop `name`, read on first use; null while its file is on its way or when it is bad.
    std::shared_ptr<const MusicLoop> loop(const std::string& name, bool& pending);
    void record(const std::string& clip);

    Runtime& rt_;
    std::unique_ptr<AudioBackend> backend_;
    std::vector<AudioClip> clips_;
    std::vector<bool> made_;
    std::vector<std::string> played_;
    bool paused_ = false;
    bool appPaused_ = false;

    Handle<AudioSource> musicSource_;
    /// The object of the music's source, only to notice that it is destroyed.
    const Object* musicObject_ = nullptr;
    std::string wantedMusic_;
    std::string playingMusic_;
    float playingMusicVolume_ = -1.0f;
    bool musicDirty_ = false;
    bool musicWaiting_ = false;
    double retryAt_ = 0.0;
    double musicStartsAt_ = 0.0;
    std::map<std::string, std::shared_ptr<const MusicLoop>> loops_;
    std::set<std::string> badLoops_;
};

namespace Audio {
/// Sets the global pause of `rt`'s audio; nothing without an audio system.
void setPaused(Runtime& rt, bool paused);
/// Stores the master volume (percent, clamped to 0..100); every later play is that loud, and so
/// is the music playing now.
void setVolume(Runtime& rt, int percent);
/// Stores whether sound effects are muted; a muted play is traced but not heard.
void setEffectsMuted(Runtime& rt, bool muted);
/// Stores whether music is muted: the music stops at once (and starts again from its loop's
/// start when unmuted); sources of the music category are then traced but not heard. Effects
/// play on.
void setMusicMuted(Runtime& rt, bool muted);
}  // namespace Audio

}  // namespace engine
