/*
 * Registers the start-up, loading, menu and game-over components by name and binds the button
 * handlers of the last two. The loading components get none, since they work from their awake,
 * start, pause and update steps alone.
 */
#include "game/shell/ShellModule.h"

#include "engine/core/Runtime.h"
#include "game/shell/GameOver.h"
#include "game/shell/LoadGameScene.h"
#include "game/shell/LoadScene.h"
#include "game/shell/LoadingBar.h"
#include "game/shell/MenuController.h"
#include "game/shell/loading.h"

void installShell(engine::Runtime& rt) {
    engine::ComponentRegistry& r = rt.registry();
    r.add<loading>("loading");
    r.add<LoadScene>("LoadScene");
    // The base that LoadScene and LoadGameScene share, BackgroundSceneLoader, is not registered
    // itself; LoadingBar looks for either one through that base type.
    r.add<LoadGameScene>("LoadGameScene");
    r.add<LoadingBar>("LoadingBar");

    r.add<MenuController>("MenuController");
    r.handler<MenuController>("MenuController", "TouchRank", &MenuController::TouchRank);
    r.handler<MenuController>("MenuController", "TouchChangeName", &MenuController::TouchChangeName);
    r.handler<MenuController>("MenuController", "TouchSettings", &MenuController::TouchSettings);
    r.handler<MenuController>("MenuController", "StartGame", &MenuController::StartGame);
    r.handler<MenuController>("MenuController", "GoToMenu", &MenuController::GoToMenu);
    r.handler<MenuController>("MenuController", "RateUS", &MenuController::RateUS);
    r.handler<MenuController>("MenuController", "MoreGames", &MenuController::MoreGames);
    r.handler<MenuController>("MenuController", "Quit", &MenuController::Quit);

    r.add<GameOver>("GameOver");
    // Handlers are registered per component name, so StartGame and GoToMenu can stand here as well
    // as under MenuController.
    r.handler<GameOver>("GameOver", "StartGame", &GameOver::StartGame);
    r.handler<GameOver>("GameOver", "GoToMenu", &GameOver::GoToMenu);
}
