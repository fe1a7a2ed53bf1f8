// The shipped data: the services template that scenes place, and the win scene.
#include <gtest/gtest.h>

#include "engine/assets/AssetsModule.h"
#include "engine/audio/AudioModule.h"
#include "engine/graphics/GraphicsModule.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiModule.h"
#include "game/gameplay/GameplayModule.h"
#include "game/progress/LevelControl.h"
#include "services/GameRun.h"

namespace {

// Adds the modules whose components the scene files use, before those scenes are registered.
// "LoadGame" is built from the services template alone, so a change to it exercises the services
// and no gameplay.
struct SceneRun : GameRun {
    SceneRun() {
        engine::installGraphics(*rt);
        engine::installUi(*rt);
        // The win scene plays the escape with the models and the theme of the level just won.
        engine::installAssets(*rt);
        installGameplay(*rt);
        rt->scenes().addFolder(*rt, "scenes");
        rt->scenes().addBuilder("LoadGame", [](engine::Runtime& r) {
            r.instantiate(r.loadTemplate("templates/services.json"));
        });
    }
    int errors() const {
        int n = 0;
        for (auto& r : trace) n += r["kind"] == "error";
        return n;
    }
};

}  // namespace

// Both scenes place the services template, so the second load brings a second ad controller and a
// second sender. The first ad controller stays the live one and the network is started once,
// whereas the sender is replaced, and its new claim raises the session count to 2.
TEST(ServiceTemplate, TheAdControllerStaysAcrossScenesAndTheSenderGoesWithItsScene) {
    SceneRun run;
    run.rt->settings().setInt("Level", 2);
    run.rt->loadSceneNow("GameWin");
    run.rt->runFrames(2);
    EXPECT_EQ(run.errors(), 0);
    AdController* ads = AdController::live();
    AnalyticsController* sender = AnalyticsController::live();
    ASSERT_NE(ads, nullptr);
    ASSERT_NE(sender, nullptr);
    EXPECT_TRUE(ads->object().keptAcrossScenes());
    EXPECT_FALSE(sender->object().keptAcrossScenes());

    run.rt->loadScene("LoadGame");
    run.rt->runFrames(2);
    EXPECT_EQ(AdController::live(), ads);
    EXPECT_NE(AnalyticsController::live(), nullptr);
    EXPECT_NE(AnalyticsController::live(), sender);
    EXPECT_EQ(run.ads().initializeCalls(), 1);
    EXPECT_EQ(run.rt->settings().getInt("SESSIONS_COUNT", 0), 2);
}

// The stored level is zero-based and already points at the next level: 6 is shown as "7". Replay
// steps it back to 5, the level just won, before going to "LoadGame".
TEST(WinScene, ShowsTheNextLevelAndItsButtonsCallTheWinScreen) {
    SceneRun run;
    run.rt->settings().setString("MODE", "EASY");
    run.rt->settings().setInt("Level", 6);
    run.rt->loadSceneNow("GameWin");
    run.rt->runFrames(1);
    EXPECT_EQ(run.errors(), 0);
    auto* control = run.rt->findComponent<LevelControl>();
    ASSERT_NE(control, nullptr);
    ASSERT_NE(control->txtNextLevel.get(), nullptr);
    EXPECT_EQ(control->txtNextLevel->text(), "7");
    EXPECT_EQ(run.logged("level_achieved").size(), 1u);

    engine::Object* replay = run.rt->find("ReplayButton");
    ASSERT_NE(replay, nullptr);
    replay->getComponent<engine::Button>()->click();
    // The click only asks for the scene change; a frame has to run before sceneName reports it.
    run.rt->runFrames(1);
    EXPECT_EQ(run.rt->sceneName(), "LoadGame");
    EXPECT_EQ(run.rt->settings().getInt("Level", 0), 5);
}
