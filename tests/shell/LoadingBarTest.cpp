// The splash's and the loading screen's bars: they show the load's real progress, and the frame
// that switches to the loaded scene draws them full.
#include "engine/ui/UiRect.h"
#include "game/shell/LoadingBar.h"
#include "tests/shell/AppRoad.h"

namespace {

class LoadingBars : public AppRoad {
protected:
    /// The bar's fill and width at the moment the loaded scene takes over (after the frame's
    /// drawing, before the switch).
    struct AtSwitch {
        std::string scene;
        float shown = -1.0f, width = -1.0f, fullWidth = 0.0f;
    };
    void watchSwitches() {
        rt().trace().setSink([this](const engine::Json& r) {
            const std::string kind = r.value("kind", "");
            if (kind == "scene") scenes_.push_back(r.value("scene", ""));
            if (kind != "scene_load_activate") return;
            AtSwitch s;
            s.scene = rt().sceneName();
            for (engine::Object* root : rt().roots())
                if (auto* bar = root->getComponent<LoadingBar>()) {
                    s.shown = bar->shown();
                    engine::UiRect* fill = bar->fill.get();
                    engine::UiRect* track = fill && fill->object().parent() ? fill->object().parent()->getComponent<engine::UiRect>() : nullptr;
                    if (fill && track) {
                        s.width = fill->screenRect().size().x;
                        s.fullWidth = track->screenRect().size().x;
                    }
                }
            switches.push_back(s);
        });
    }
    std::vector<AtSwitch> switches;
};

TEST_F(LoadingBars, TheSwitchingFrameDrawsTheSplashAndLoadingBarsFull) {
    reachMenu();
    watchSwitches();
    click("StartButton");
    ASSERT_TRUE(runUntilScene("Game"));
    launch();  // a second launch: consent given, straight to the splash
    watchSwitches();
    ASSERT_TRUE(runUntilScene("Menu"));
    ASSERT_EQ(switches.size(), 2u);
    for (const AtSwitch& s : switches) {
        SCOPED_TRACE(s.scene);
        EXPECT_FLOAT_EQ(s.shown, 1.0f);
        EXPECT_GT(s.fullWidth, 0.0f);
        EXPECT_NEAR(s.width, s.fullWidth, 0.5f);
    }
    EXPECT_EQ(switches[0].scene, "LoadGame");
    EXPECT_EQ(switches[1].scene, "AppodealDemo");
}

TEST_F(LoadingBars, TheBarFollowsTheLoadsRealProgressAndInventsNone) {
    reachMenu();
    watchSwitches();
    rt().setBackgroundLoadFrames(3);
    click("StartButton");
    ASSERT_TRUE(runUntilScene("LoadGame"));
    LoadingBar* bar = nullptr;
    for (engine::Object* root : rt().roots())
        if (auto* b = root->getComponent<LoadingBar>()) bar = b;
    ASSERT_NE(bar, nullptr);
    rt().runFrames(1);
    EXPECT_EQ(bar->shown(), 0.0f) << "nothing loads in the first tenth of a second";
    std::vector<float> seen;
    while (rt().sceneName() == "LoadGame" && seen.size() < 60) {
        rt().runFrames(1);
        if (rt().sceneName() == "LoadGame" && bar->shown() > 0.0f) seen.push_back(bar->shown());
    }
    // Three frames of loading: a third, two thirds, then full in the frame that switches.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_NEAR(seen[0], 1.0f / 3.0f, 1e-4f);
    EXPECT_NEAR(seen[1], 2.0f / 3.0f, 1e-4f);
    EXPECT_EQ(rt().sceneName(), "Game");
    ASSERT_EQ(switches.size(), 1u);
    EXPECT_FLOAT_EQ(switches[0].shown, 1.0f);
}

}  // namespace
