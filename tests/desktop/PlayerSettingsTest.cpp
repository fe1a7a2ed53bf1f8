// What the player sets on a desktop stays set: full screen, the master volume and the effects
// mute are in the settings store and hold after a restart; the sounds follow them.
#include "engine/audio/AudioSource.h"
#include "engine/core/PlayerSettings.h"
#include "tests/shell/AppRoad.h"

using PlayerSettingsRoad = AppRoad;
namespace PlayerSettings = engine::PlayerSettings;

TEST_F(PlayerSettingsRoad, VolumeMuteAndFullScreenSurviveARestart) {
    engine::Runtime& first = setUpRun();
    EXPECT_EQ(PlayerSettings::volume(first), 100);
    EXPECT_FALSE(PlayerSettings::effectsMuted(first));
    engine::Audio::setVolume(first, 40);
    engine::Audio::setEffectsMuted(first, true);
    PlayerSettings::toggleFullscreen(first);
    EXPECT_TRUE(first.platform().fullscreen());

    engine::Runtime& second = setUpRun();
    EXPECT_EQ(PlayerSettings::volume(second), 40);
    EXPECT_TRUE(PlayerSettings::effectsMuted(second));
    EXPECT_FALSE(second.platform().fullscreen()) << "a new run starts windowed until the stored state is applied";
    PlayerSettings::applyFullscreen(second);
    EXPECT_TRUE(second.platform().fullscreen());
    PlayerSettings::toggleFullscreen(second);
    EXPECT_EQ(second.settings().getInt(PlayerSettings::kFullscreen, -1), 0);
}

TEST_F(PlayerSettingsRoad, StoredVolumesAreKeptInRange) {
    engine::Runtime& r = setUpRun();
    for (const auto& [stored, read] : {std::pair{-5, 0}, {0, 0}, {55, 55}, {100, 100}, {250, 100}}) {
        r.settings().setInt(PlayerSettings::kVolume, stored);
        EXPECT_EQ(PlayerSettings::volume(r), read) << stored;
    }
    engine::Audio::setVolume(r, 300);
    EXPECT_EQ(r.settings().getInt(PlayerSettings::kVolume, -1), 100);
}
