// Sounds the game plays (crash, park, tap), the global pause the ad controller sets, the app
// pause, and the player's volume and mute.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/audio/AudioModule.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Runtime.h"

using namespace engine;

namespace {

/// Counts what reaches the speakers.
class CountingBackend : public AudioBackend {
public:
    explicit CountingBackend(int* heard, bool* paused, float* volume) : heard_(heard), paused_(paused), volume_(volume) {}
    void play(int, float volume) override {
        ++*heard_;
        *volume_ = volume;
    }
    void setPaused(bool p) override { *paused_ = p; }
    const char* name() const override { return "counting"; }

private:
    int* heard_;
    bool* paused_;
    float* volume_;
};

class AudioTest : public ::testing::Test {
protected:
    AudioTest() {
        rt.registry().add<AudioSource>("AudioSource");
        audio = rt.addSystem(std::make_unique<AudioSystem>(rt, std::make_unique<CountingBackend>(&heard, &devicePaused, &lastVolume)));
        rt.trace().setSink([this](const Json& r) {
            if (r["kind"] == "sound") sounds.push_back(r);
        });
    }
    AudioSource* source(const std::string& name, const std::string& clip) {
        auto* s = rt.createObject(name)->addComponent<AudioSource>();
        s->clip = clip;
        return s;
    }

    Runtime rt;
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
    EXPECT_FALSE(sounds[0].contains("paused"));
}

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
    EXPECT_EQ(heard, 1);
}

TEST_F(AudioTest, TheMasterVolumeScalesEveryPlayAndTheMuteSilencesEffects) {
    auto* park = source("AudioManager2", "park");
    park->volume = 0.5f;
    Audio::setVolume(rt, 40);
    park->play();
    EXPECT_EQ(heard, 1);
    EXPECT_FLOAT_EQ(lastVolume, 0.2f);
    Audio::setEffectsMuted(rt, true);
    park->play();
    EXPECT_EQ(heard, 1);
    ASSERT_EQ(sounds.size(), 2u);
    EXPECT_EQ(sounds[1]["muted"], true);
    Audio::setEffectsMuted(rt, false);
    Audio::setVolume(rt, 0);
    park->play();
    EXPECT_FLOAT_EQ(lastVolume, 0.0f);
}

TEST_F(AudioTest, MusicAndEffectsAreMutedApart) {
    auto* music = source("Music", "park");
    music->category = SoundCategory::Music;
    auto* crash = source("AudioManager", "crash");
    struct Case {
        bool musicMuted, effectsMuted;
        int heardMusic, heardEffects;
    } cases[] = {{false, false, 1, 1}, {true, false, 0, 1}, {false, true, 1, 0}, {true, true, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "music muted " << c.musicMuted << ", effects muted " << c.effectsMuted);
        Audio::setMusicMuted(rt, c.musicMuted);
        Audio::setEffectsMuted(rt, c.effectsMuted);
        heard = 0;
        music->play();
        EXPECT_EQ(heard, c.heardMusic);
        heard = 0;
        crash->play();
        EXPECT_EQ(heard, c.heardEffects);
        EXPECT_EQ(sounds[sounds.size() - 2].contains("muted"), c.musicMuted) << "a muted play is still traced";
    }
}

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
    EXPECT_TRUE(devicePaused);
    Audio::setPaused(rt, false);
    EXPECT_FALSE(devicePaused);
}

TEST_F(AudioTest, UnknownClipIsReportedAndSilent) {
    source("Odd", "whistle")->play();
    EXPECT_EQ(heard, 0);
    EXPECT_EQ(audio->played(), std::vector<std::string>{"whistle"});
}

TEST_F(AudioTest, ClipsAreMadeInCodeAndAudible) {
    for (const char* name : {"crash", "park", "tap"}) {
        SCOPED_TRACE(name);
        const int i = audio->clipIndex(name);
        ASSERT_GE(i, 0);
        const auto& samples = audio->clip(i).samples;
        ASSERT_FALSE(samples.empty());
        float peak = 0;
        for (float s : samples) peak = std::max(peak, std::abs(s));
        EXPECT_GT(peak, 0.1f);
        EXPECT_LE(peak, 1.0f);
    }
}

TEST(AudioModule, SilentWhenAskedAndMixerWhenADeviceOpens) {
    {
        setenv("GETAWAY_AUDIO", "silent", 1);
        Runtime rt;
        installAudio(rt);
        ASSERT_NE(rt.system<AudioSystem>(), nullptr);
        EXPECT_STREQ(rt.system<AudioSystem>()->backendName(), "silent");
        unsetenv("GETAWAY_AUDIO");
    }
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
    EXPECT_EQ(audio->played().size(), 2u);
}

TEST(AudioModule, TheDeviceOpensWithTheFirstSoundAndAMissingOneIsReportedOnce) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    {
        Runtime rt;
        installAudio(rt);
        // Nothing plays yet: no audio thread fills buffers of silence, and start-up did not wait for one.
        EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
        auto* s = rt.createObject("AudioManager")->addComponent<AudioSource>();
        s->clip = "crash";
        s->play();
        EXPECT_NE(SDL_WasInit(SDL_INIT_AUDIO), 0u);
    }
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);  // closed with the runtime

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
    s->play();
    rt.trace().setSink(nullptr);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("audio: no device"), std::string::npos) << errors[0];
    EXPECT_EQ(rt.system<AudioSystem>()->played().size(), 2u);  // still recorded
    setenv("SDL_AUDIODRIVER", "dummy", 1);
}

}  // namespace
