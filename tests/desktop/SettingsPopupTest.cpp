// The menu's settings popup: every touch changes its setting at once, the labels say what is
// stored, the choices hold after a restart, and the popup works from the keys and a pad as it
// does by touch.
#include "engine/core/PlayerSettings.h"
#include "engine/services/AdSdk.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiRect.h"
#include "tests/shell/AppRoad.h"

namespace PS = engine::PlayerSettings;

class SettingsPopupRoad : public AppRoad {
protected:
    void openSettings() {
        click("SettingsButton");
        rt().runSeconds(0.6);  // the popup grows in
        ASSERT_TRUE(active("SettingsPopup"));
    }
    /// What the popup's labels read: volume, music, effects, full screen.
    std::vector<std::string> labels() {
        return {textOf("VolumeValue"), textOf("MusicValue"), textOf("EffectsValue"), textOf("FullscreenValue")};
    }
    bool runUntilHidden(const std::string& name, int frames = 120) {
        for (int i = 0; i < frames && active(name); ++i) rt().runFrames(1);
        return !active(name);
    }
};

using Labels = std::vector<std::string>;

TEST_F(SettingsPopupRoad, EachTouchChangesItsSettingAndTheChoicesHoldAfterARestart) {
    reachMenu();
    openSettings();
    EXPECT_EQ(labels(), (Labels{"100 %", "ON", "ON", "OFF"})) << "a fresh install: full volume, everything on, windowed";

    for (int i = 0; i < 3; ++i) click("VolumeDownButton");
    click("MusicButton");
    click("EffectsButton");
    click("FullscreenButton");
    EXPECT_EQ(labels(), (Labels{"70 %", "OFF", "OFF", "ON"}));
    EXPECT_EQ(PS::volume(rt()), 70);
    EXPECT_TRUE(PS::musicMuted(rt()));
    EXPECT_TRUE(PS::effectsMuted(rt()));
    EXPECT_TRUE(rt().platform().fullscreen());
    click("SettingsCloseButton");
    EXPECT_TRUE(runUntilHidden("SettingsPopup"));

    reachMenu();
    PS::applyFullscreen(rt());  // what a new window does with the stored state
    openSettings();
    EXPECT_EQ(labels(), (Labels{"70 %", "OFF", "OFF", "ON"}));
    click("VolumeUpButton");
    click("MusicButton");
    EXPECT_EQ(labels(), (Labels{"80 %", "ON", "OFF", "ON"}));
    EXPECT_FALSE(PS::musicMuted(rt()));
}

// ON and OFF read without the word: the switch changes colour and its knob goes from one end of
// the button to the other, and the word keeps to the side the knob leaves free.
TEST_F(SettingsPopupRoad, EachSwitchShowsItsStateByColourAndWhereItsKnobSits) {
    reachMenu();
    openSettings();
    struct Case {
        const char* button;
        const char* knob;
        const char* label;
        bool onAtFirst;
    } cases[] = {{"MusicButton", "MusicKnob", "MusicValue", true},
                 {"EffectsButton", "EffectsKnob", "EffectsValue", true},
                 {"FullscreenButton", "FullscreenKnob", "FullscreenValue", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        const auto look = [&] {
            const engine::Rect b = object(c.button)->getComponent<engine::UiRect>()->screenRect();
            const engine::Rect k = object(c.knob)->getComponent<engine::UiRect>()->screenRect();
            const engine::Rect l = object(c.label)->getComponent<engine::UiRect>()->screenRect();
            EXPECT_TRUE(k.min.x >= b.min.x && k.max.x <= b.max.x) << "the knob leaves its button";
            EXPECT_TRUE(l.max.x <= k.min.x + 0.5f || l.min.x >= k.max.x - 0.5f) << "the word is under the knob";
            const bool knobRight = k.center().x > b.center().x;
            return std::make_pair(knobRight, object(c.button)->getComponent<engine::Button>()->color);
        };
        const auto [rightBefore, colourBefore] = look();
        EXPECT_EQ(rightBefore, c.onAtFirst) << "on is the knob at the right";
        click(c.button);
        const auto [rightAfter, colourAfter] = look();
        EXPECT_NE(rightAfter, rightBefore) << "the knob did not move";
        EXPECT_NE(colourAfter, colourBefore) << "ON and OFF share one colour";
        click(c.button);
        EXPECT_EQ(look(), std::make_pair(rightBefore, colourBefore)) << "back as it was";
    }
}

TEST_F(SettingsPopupRoad, TheVolumeStepsByTenWithinTheEnds) {
    reachMenu();
    openSettings();
    struct Case {
        int stored;
        const char* button;
        const char* shown;
    } cases[] = {
        {100, "VolumeUpButton", "100 %"}, {0, "VolumeDownButton", "0 %"},  {55, "VolumeDownButton", "50 %"},
        {55, "VolumeUpButton", "60 %"},   {5, "VolumeDownButton", "0 %"},  {95, "VolumeUpButton", "100 %"},
        {250, "VolumeDownButton", "90 %"}, {-20, "VolumeUpButton", "10 %"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.stored << " then " << c.button);
        rt().settings().setInt(PS::kVolume, c.stored);
        click(c.button);
        EXPECT_EQ(textOf("VolumeValue"), c.shown);
    }
}

TEST_F(SettingsPopupRoad, KeysAndAPadWorkItAndBackClosesIt) {
    reachMenu();
    openSettings();
    // Arrow keys or a stick bring the cursor over a switch; Space, Enter or A presses it.
    const engine::Rect r = object("MusicButton")->getComponent<engine::UiRect>()->screenRect();
    engine::PadPointer& pad = rt().padPointer();
    pad.follow((r.min + r.max) * 0.5f);
    pad.setAction(true);
    rt().runFrames(2);
    pad.setAction(false);
    rt().runFrames(2);
    EXPECT_EQ(textOf("MusicValue"), "OFF");

    // Full screen switched by its key while the popup is open: the label follows.
    PS::toggleFullscreen(rt());
    rt().runFrames(1);
    EXPECT_EQ(textOf("FullscreenValue"), "ON");

    rt().input().queueBack();
    EXPECT_TRUE(runUntilHidden("SettingsPopup"));
    EXPECT_EQ(rt().sceneName(), "Menu");
    EXPECT_FALSE(rt().quitRequested()) << "back closes the popup before it leaves the menu";
}

TEST_F(SettingsPopupRoad, ThePersonalisedAdsSwitchShowsTheAnswerStoresAChangeAndTheAdLayerFollowsAtOnce) {
    reachMenu();  // agrees on the consent screen
    openSettings();
    EXPECT_EQ(textOf("PersonalisedAdsValue"), "ON");
    ASSERT_TRUE(rt().service<engine::AdSdk>().consent());

    struct Step {
        const char* shown;
        int stored;
        bool personalised;
    } steps[] = {{"OFF", 0, false}, {"ON", 1, true}, {"OFF", 0, false}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.shown);
        click("PersonalisedAdsButton");
        EXPECT_EQ(textOf("PersonalisedAdsValue"), s.shown);
        EXPECT_EQ(rt().settings().getInt("result_gdpr_sdk", -7), s.stored);
        engine::AdSdk& live = rt().service<engine::AdSdk>();
        EXPECT_EQ(live.consent(), s.personalised) << "the running ad layer, without a restart";
        EXPECT_EQ(live.initializeCalls(), 1);
        EXPECT_EQ(rt().service<engine::AppEventsSdk>().advertiserIdCollection(), s.personalised);
        // The banner behind the popup is fetched again as the new kind.
        rt().runSeconds(1.2);
        ASSERT_TRUE(live.overlay().banner);
        EXPECT_EQ(live.overlay().bannerPersonalised, s.personalised);
    }

    // The withdrawal holds at the next launch, which does not ask again.
    launch();
    rt().runFrames(1);
    EXPECT_EQ(rt().sceneName(), "AppodealDemo");
    ASSERT_TRUE(runUntilScene("Menu"));
    rt().runFrames(1);
    EXPECT_FALSE(rt().service<engine::AdSdk>().consent());
    openSettings();
    EXPECT_EQ(textOf("PersonalisedAdsValue"), "OFF");
}
