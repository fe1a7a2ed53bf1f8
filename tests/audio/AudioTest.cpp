// Sounds the game plays (a clip for every touch, the music loops), the global pause the ad
// controller sets, the app pause, and the player's volume and the two switches.
#include <gtest/gtest.h>

#include <SDL.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/audio/AudioModule.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/ClipSynth.h"
#include "engine/audio/MusicLoop.h"
#include "engine/core/Runtime.h"
#include "engine/core/SoundCues.h"

using namespace engine;

namespace {

/// What the speakers have: the music playing, how loud, and how many times it was started.
struct Speakers {
    // Kept only to compare and to test for null, never to read through: the backend does not hold
    // on to the loop. Null means that no music is playing.
    const MusicLoop* music = nullptr;
    // Starts at -1, which no real volume equals, so a test can tell "never set" from "set to 0".
    float musicVolume = -1.0f;
    // Goes up only when a loop is started, which lets tests tell a loop that carried on from one
    // that began again.
    int musicStarts = 0;
};

/// Counts what reaches the speakers.
class CountingBackend : public AudioBackend {
public:
    // The AudioSystem owns the backend, so the results are written through pointers to variables
    // the test holds and can read at any time. `speakers` may stay null only in a test that plays
    // no music.
    explicit CountingBackend(int* heard, bool* paused, float* volume, Speakers* speakers = nullptr)
        : heard_(heard), paused_(paused), volume_(volume), speakers_(speakers) {}
    // The clip's number is ignored; which clip it was is checked through the system's played()
    // list and the trace.
    void play(int, float volume) override {
        ++*heard_;
        *volume_ = volume;
    }
    void playMusic(std::shared_ptr<const MusicLoop> loop, float volume) override {
        speakers_->music = loop.get();
        speakers_->musicVolume = volume;
        ++speakers_->musicStarts;
    }
    // Leaves the last volume and the count of starts as they are, so both can still be checked
    // after a stop.
    void stopMusic() override { speakers_->music = nullptr; }
    void setMusicVolume(float volume) override { speakers_->musicVolume = volume; }
    void setPaused(bool p) override { *paused_ = p; }
    const char* name() const override { return "counting"; }

private:
    int* heard_;
    bool* paused_;
    float* volume_;
    Speakers* speakers_;
};

/// A page whose later files are still on their way, until told otherwise.
class ArrivingPlatform : public HeadlessPlatform {
public:
    bool assetsArriving() const override { return arriving; }
    bool arriving = true;
};

// Wires a real AudioSystem to the counting backend, so the tests see both ends: what the system
// records and traces, and what truly reaches the speakers.
class AudioTest : public ::testing::Test {
protected:
    AudioTest() {
        rt.registry().add<AudioSource>("AudioSource");
        rt.setAssetsDir(GETAWAY_ASSETS_DIR);
        // The runtime takes over the system; `audio` is just a pointer to it, good for as long as
        // `rt` lives.
        audio = rt.addSystem(
            std::make_unique<AudioSystem>(rt, std::make_unique<CountingBackend>(&heard, &devicePaused, &lastVolume, &speakers)));
        // Sorts the records by kind: "sound" for each play, including plays that nobody hears,
        // "music" for a loop starting or stopping, and "error" for reported problems.
        rt.trace().setSink([this](const Json& r) {
            if (r["kind"] == "sound") sounds.push_back(r);
            if (r["kind"] == "music") music.push_back(r);
            if (r["kind"] == "error") errors.push_back(r["line"]);
        });
        rt.log().setEcho(false);
    }
    // Makes an object of its own for each source and starts nothing. Sources are effects unless
    // told otherwise, which the "effects" bus in the first test confirms.
    AudioSource* source(const std::string& name, const std::string& clip) {
        auto* s = rt.createObject(name)->addComponent<AudioSource>();
        s->clip = clip;
        return s;
    }
    /// Runs frames until a loop asked for now has started (it starts a moment after).
    void settle() { rt.runSeconds(0.3); }
    // The category has to be set before play(), as it decides whether the clip's name is looked up
    // as a loop or as an effect.
    AudioSource* musicSource(const std::string& name, const std::string& loop) {
        auto* s = source(name, loop);
        s->category = SoundCategory::Music;
        return s;
    }

    Runtime rt;
    Speakers speakers;
    std::vector<Json> music;
    std::vector<std::string> errors;
    AudioSystem* audio = nullptr;
    int heard = 0;
    bool devicePaused = false;
    float lastVolume = -1.0f;
    std::vector<Json> sounds;
};

TEST_F(AudioTest, EveryPlayIsHeardRecordedAndTraced) {
    source("AudioManager", "crash")->play();
    source("AudioManager2", "park")->play();
    EXPECT_EQ(heard, 2);
    EXPECT_EQ(audio->played(), (std::vector<std::string>{"crash", "park"}));
    ASSERT_EQ(sounds.size(), 2u);
    EXPECT_EQ(sounds[0]["clip"], "crash");
    EXPECT_EQ(sounds[0]["object"], "AudioManager");
    EXPECT_EQ(sounds[0]["bus"], "effects");
    // The "paused" key is left out of a normal play altogether, so tests ask whether it is there
    // and not whether it is false.
    EXPECT_FALSE(sounds[0].contains("paused"));
    // A cue from anywhere (a button, the path) is a play like any other.
    playCue(rt, "pad", "Start");
    EXPECT_EQ(heard, 3);
    EXPECT_EQ(sounds.back()["clip"], "pad");
    // The last argument of playCue takes the place of the object's name in the trace, since no
    // AudioSource stands behind a cue.
    EXPECT_EQ(sounds.back()["object"], "Start");
}

// A play under the pause is recorded and traced, but the backend never receives it.
TEST_F(AudioTest, GlobalPauseSilencesEverythingUntilLifted) {
    auto* tap = source("Button", "tap");
    Audio::setPaused(rt, true);
    EXPECT_TRUE(audio->paused());
    EXPECT_TRUE(devicePaused);
    tap->play();
    tap->play();
    EXPECT_EQ(heard, 0);
    EXPECT_EQ(audio->played().size(), 2u);
    ASSERT_EQ(sounds.size(), 2u);
    EXPECT_EQ(sounds[1]["paused"], true);

    Audio::setPaused(rt, false);
    EXPECT_FALSE(devicePaused);
    tap->play();
    // One and not three: the two plays made under the pause are dropped, not saved up for when it
    // is lifted.
    EXPECT_EQ(heard, 1);
}

TEST_F(AudioTest, TheMasterVolumeScalesEveryPlayAndTheMuteSilencesEffects) {
    auto* park = source("AudioManager2", "park");
    park->volume = 0.5f;
    Audio::setVolume(rt, 40);
    park->play();
    EXPECT_EQ(heard, 1);
    // The source's volume times the master's share: 0.5 * 40 / 100 = 0.2.
    EXPECT_FLOAT_EQ(lastVolume, 0.2f);
    Audio::setEffectsMuted(rt, true);
    park->play();
    EXPECT_EQ(heard, 1);
    ASSERT_EQ(sounds.size(), 2u);
    EXPECT_EQ(sounds[1]["muted"], true);
    Audio::setEffectsMuted(rt, false);
    Audio::setVolume(rt, 0);
    park->play();
    // Volume 0 is not the same as muted: the play still reaches the backend, at zero loudness, or
    // lastVolume would have stayed at 0.2.
    EXPECT_FLOAT_EQ(lastVolume, 0.0f);
}

// Goes through all four settings of the two switches, so that neither one can leak into the other.
TEST_F(AudioTest, MusicAndEffectsAreMutedApart) {
    // This local hides the fixture's `music` list of trace records within the test.
    auto* music = musicSource("Music", "menu");
    auto* crash = source("AudioManager", "crash");
    struct Case {
        bool musicMuted, effectsMuted;
        int heardMusic, heardEffects;
    } cases[] = {{false, false, 1, 1}, {true, false, 0, 1}, {false, true, 1, 0}, {true, true, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "music muted " << c.musicMuted << ", effects muted " << c.effectsMuted);
        Audio::setMusicMuted(rt, c.musicMuted);
        Audio::setEffectsMuted(rt, c.effectsMuted);
        music->play();
        settle();
        EXPECT_EQ(speakers.music != nullptr, c.heardMusic == 1);
        // Reset in every round, so the count covers just the crash that follows.
        heard = 0;
        crash->play();
        EXPECT_EQ(heard, c.heardEffects);
        // Each round traces two sounds, the music first and the crash last, so the one before the
        // last is the music's.
        EXPECT_EQ(sounds[sounds.size() - 2].contains("muted"), c.musicMuted) << "a muted play is still traced";
    }
}

// Two separate reasons can hold the device, the game's pause and the app's, and it plays only when
// neither is set.
TEST_F(AudioTest, TheAppInTheBackgroundHoldsItsSoundsWithoutLiftingTheGlobalPause) {
    rt.setAppPaused(true);
    EXPECT_TRUE(devicePaused);
    EXPECT_FALSE(audio->paused()) << "the app pause is not the game's own";
    rt.setAppPaused(false);
    EXPECT_FALSE(devicePaused);

    // An ad's pause outlasts a trip to another window.
    Audio::setPaused(rt, true);
    rt.setAppPaused(true);
    rt.setAppPaused(false);
    // Coming back to the app clears the app's own hold and nothing more; an ad still on screen
    // keeps the game silent.
    EXPECT_TRUE(devicePaused);
    Audio::setPaused(rt, false);
    EXPECT_FALSE(devicePaused);
}

TEST_F(AudioTest, UnknownClipIsReportedAndSilent) {
    source("Odd", "whistle")->play();
    EXPECT_EQ(heard, 0);
    // The list holds what was asked for, so an unknown name appears in it even though no sound
    // came out.
    EXPECT_EQ(audio->played(), std::vector<std::string>{"whistle"});
}

TEST_F(AudioTest, EveryClipIsMadeInCodeOnItsFirstPlayAudibleDistinctAndSmall) {
    // Has to come before anything asks for a clip, because asking is what makes the samples.
    EXPECT_EQ(audio->clipBytes(), 0u) << "the start-up makes no clip";
    const std::vector<std::string> expected = {"crash", "park", "tap", "pad", "point", "ready", "send", "win"};
    // The order counts as well: the loop below uses `expected` to name an earlier clip by its
    // position.
    EXPECT_EQ(clipNames(), expected);
    std::vector<std::vector<float>> made;
    for (const std::string& name : clipNames()) {
        SCOPED_TRACE(name);
        const int i = audio->clipIndex(name);
        ASSERT_GE(i, 0);
        const auto& samples = audio->clip(i).samples;
        ASSERT_FALSE(samples.empty());
        float peak = 0;
        // The peak shows that a clip can be heard (over 0.1) and stays within the range of a float
        // sample (at most 1), past which it would be clipped.
        for (float s : samples) peak = std::max(peak, std::abs(s));
        EXPECT_GT(peak, 0.1f);
        EXPECT_LE(peak, 1.0f);
        // A clip that stops far from zero makes an audible click. The park clip is left out of
        // this check.
        if (name != "park") {
            EXPECT_LT(std::abs(samples.back()), 0.01f) << "ends without a click";
        }
        // The clip is made a second time outside the system and compared sample by sample, so any
        // unseeded randomness in the synthesis would fail here.
        EXPECT_EQ(synthesizeClip(name).samples, samples) << "the same samples every time";
        // Each clip is compared with all those made before it, so the eight of them give 28 pairs
        // and none is compared with itself.
        for (size_t k = 0; k < made.size(); ++k) EXPECT_NE(made[k], samples) << "the same as " << expected[k];
        made.push_back(samples);
    }
    // Every clip made: well under a megabyte (the win jingle is most of it).
    EXPECT_LT(audio->clipBytes(), size_t(1) << 20);
    EXPECT_GT(audio->clipBytes(), 0u);
}

TEST_F(AudioTest, TheMusicSwitchStopsTheMusicAndNothingElse) {
    musicSource("Music", "menu")->play();
    // One frame is too short for the loop to start, while the 0.3 seconds of settle() are enough.
    rt.runFrames(1);
    EXPECT_EQ(speakers.music, nullptr) << "the screen shows first, then its music starts";
    settle();
    ASSERT_NE(speakers.music, nullptr);
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_EQ(sounds[0]["bus"], "music");
    EXPECT_EQ(sounds[0]["clip"], "menu");
    ASSERT_EQ(music.size(), 1u);
    EXPECT_EQ(music[0]["playing"], true);

    Audio::setMusicMuted(rt, true);
    settle();
    EXPECT_EQ(speakers.music, nullptr);
    EXPECT_EQ(audio->music(), "");
    ASSERT_EQ(music.size(), 2u);
    EXPECT_EQ(music[1]["clip"], "menu");
    // A stop is traced with the loop's name too, so the trace alone tells which music ended.
    EXPECT_EQ(music[1]["playing"], false);
    source("Button", "tap")->play();
    EXPECT_EQ(heard, 1) << "effects still heard";
    EXPECT_FALSE(sounds.back().contains("muted"));

    // The effects switch leaves the music alone.
    Audio::setMusicMuted(rt, false);
    settle();
    EXPECT_NE(speakers.music, nullptr);
    // Lifting the mute brings the loop back without another play(): the source still wants it, and
    // this is a second start, not the first one carried on.
    EXPECT_EQ(speakers.musicStarts, 2);
    Audio::setEffectsMuted(rt, true);
    settle();
    EXPECT_NE(speakers.music, nullptr);
    source("Button", "tap")->play();
    // Still the one tap from before, so the muted one did not get through.
    EXPECT_EQ(heard, 1);
}

// Walks through the life of the music on one runtime; each step starts from the state the last one
// left, so the order matters.
TEST_F(AudioTest, TheMusicFollowsTheVolumeItsSourceAndTheScene) {
    Audio::setVolume(rt, 50);
    AudioSource* menu = musicSource("Music", "menu");
    menu->volume = 0.8f;
    menu->play();
    settle();
    // 0.8 * 50 / 100 = 0.4, and at full volume the source's own 0.8 is left.
    EXPECT_FLOAT_EQ(speakers.musicVolume, 0.4f);
    Audio::setVolume(rt, 100);
    settle();
    EXPECT_FLOAT_EQ(speakers.musicVolume, 0.8f) << "the playing music follows the volume";

    // A source that plays the same loop takes it over where it is: no restart.
    rt.destroy(&menu->object());
    musicSource("Music", "menu")->play();
    settle();
    EXPECT_EQ(speakers.musicStarts, 1);
    EXPECT_EQ(audio->music(), "menu");

    // Another loop replaces it; the source going away stops it.
    AudioSource* game = musicSource("Music2", "game");
    game->play();
    settle();
    EXPECT_EQ(audio->music(), "game");
    EXPECT_EQ(speakers.musicStarts, 2);
    // The "Music" source for the menu loop is still in the scene, yet the music does not fall back
    // to it: a replaced loop stays replaced until something plays it again.
    rt.destroy(&game->object());
    settle();
    EXPECT_EQ(speakers.music, nullptr);
    EXPECT_EQ(audio->music(), "");

    // Under the global pause the music starts held, as the device is: it is heard once lifted.
    Audio::setPaused(rt, true);
    musicSource("Music3", "menu")->play();
    settle();
    // The backend is handed the loop although the device is held, so lifting the pause is enough
    // to hear it.
    EXPECT_NE(speakers.music, nullptr);
    EXPECT_TRUE(devicePaused);
    EXPECT_EQ(sounds.back()["paused"], true);
}

// A missing loop is an error to report and not to stop for, and playing it again must not fill the
// log.
TEST_F(AudioTest, AMissingLoopIsReportedOnceAndPlaysSilence) {
    AudioSource* odd = musicSource("Music", "no_such_loop");
    odd->play();
    settle();
    odd->play();
    settle();
    EXPECT_EQ(speakers.musicStarts, 0);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("music 'no_such_loop': "), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("; it plays silence"), std::string::npos) << errors[0];
    // The name tries to climb out of the music folder to a file elsewhere among the assets, and
    // must not be accepted as a loop.
    musicSource("Up", "../scenes/menu")->play();
    settle();
    EXPECT_EQ(speakers.musicStarts, 0) << "a loop is looked for in the music folder only";
}

// Starts with an empty assets folder and a platform that says files are still coming, then lets
// the file arrive. Until then the system has to go on looking without giving up.
TEST(AudioMusic, ALoopStillOnItsWayStartsWhenItArrives) {
    Runtime rt;
    auto platform = std::make_unique<ArrivingPlatform>();
    // Taken before the move; the runtime owns the platform afterwards, and this pointer is how the
    // test changes its answer later.
    ArrivingPlatform* page = platform.get();
    rt.setPlatform(std::move(platform));
    const auto dir = std::filesystem::temp_directory_path() / ("getaway_music_" + std::to_string(::getpid()));
    // Clears what an earlier run under the same process id may have left, since an old menu.json
    // would let the music start too soon.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "music");
    rt.setAssetsDir(dir.string());
    rt.registry().add<AudioSource>("AudioSource");
    int heard = 0;
    bool paused = false;
    float volume = 0;
    Speakers speakers;
    rt.addSystem(std::make_unique<AudioSystem>(rt, std::make_unique<CountingBackend>(&heard, &paused, &volume, &speakers)));
    auto* s = rt.createObject("Music")->addComponent<AudioSource>();
    s->clip = "menu";
    s->category = SoundCategory::Music;
    s->play();
    rt.runSeconds(1);
    EXPECT_EQ(speakers.musicStarts, 0);
    // A deadline short of kNever keeps the runtime waking for the music; with none, an idle page
    // could sleep through the file's arrival.
    EXPECT_LT(rt.system<AudioSystem>()->nextDeadline(rt), kNever) << "looked for again while the page fetches";
    std::filesystem::copy_file(std::string(GETAWAY_ASSETS_DIR) + "/music/menu.json", dir / "music" / "menu.json");
    page->arriving = false;
    rt.runSeconds(0.5);
    EXPECT_EQ(speakers.musicStarts, 1);
    std::filesystem::remove_all(dir);
}

TEST(AudioModule, SilentWhenAskedAndMixerWhenADeviceOpens) {
    {
        // The variable has to be set before installAudio, which chooses the backend, and is
        // removed again so the second half of the test gets a real device.
        setenv("GETAWAY_AUDIO", "silent", 1);
        Runtime rt;
        installAudio(rt);
        ASSERT_NE(rt.system<AudioSystem>(), nullptr);
        EXPECT_STREQ(rt.system<AudioSystem>()->backendName(), "silent");
        unsetenv("GETAWAY_AUDIO");
    }
    // The last argument of 0 keeps a driver already chosen in the environment. Dummy is SDL's
    // driver without hardware, so the test also runs on a machine that has no sound card.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    Runtime rt;
    installAudio(rt);
    installAudio(rt);  // a second install keeps the one system
    auto* audio = rt.system<AudioSystem>();
    ASSERT_NE(audio, nullptr);
    EXPECT_STREQ(audio->backendName(), "sdl");
    auto* s = rt.createObject("AudioManager")->addComponent<AudioSource>();
    s->clip = "crash";
    s->play();
    audio->setPaused(true);
    s->play();
    audio->setPaused(false);
    // Both plays count, the one made under the pause included.
    EXPECT_EQ(audio->played().size(), 2u);
}

TEST(AudioModule, TheDeviceOpensWithTheFirstSoundAndAMissingOneIsReportedOnce) {
    // Here the driver is forced, unlike in the test before, because what follows depends on a
    // device that surely opens.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    {
        Runtime rt;
        installAudio(rt);
        // Nothing plays yet: no audio thread fills buffers of silence, and start-up did not wait for one.
        EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
        auto* s = rt.createObject("AudioManager")->addComponent<AudioSource>();
        s->clip = "crash";
        s->play();
        // SDL_WasInit gives back the bits of the subsystems that are running, so nonzero means
        // that this first play opened the audio.
        EXPECT_NE(SDL_WasInit(SDL_INIT_AUDIO), 0u);
    }
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);  // closed with the runtime

    // A driver name SDL does not know makes the opening fail, which stands in for a machine
    // without sound.
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    Runtime rt;
    rt.log().setEcho(false);
    std::vector<std::string> errors;
    rt.trace().setSink([&](const Json& rec) {
        if (rec.value("kind", "") == "error") errors.push_back(rec.value("line", ""));
    });
    installAudio(rt);
    auto* s = rt.createObject("AudioManager")->addComponent<AudioSource>();
    s->clip = "crash";
    s->play();
    // The second play finds the device still missing, and must neither report it again nor fail.
    s->play();
    // The sink refers to `errors`, which is declared after `rt` and so is destroyed before it;
    // taking the sink away keeps a late record from reaching a dead list.
    rt.trace().setSink(nullptr);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("audio: no device"), std::string::npos) << errors[0];
    EXPECT_EQ(rt.system<AudioSystem>()->played().size(), 2u);  // still recorded
    // The environment belongs to the whole process, so a working driver is put back for the tests
    // that run after this one.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
}

}  // namespace
