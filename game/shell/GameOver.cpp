/*
 * Reports the lost level on start, then turns each button into a scene change.
 */
#include "game/shell/GameOver.h"

#include "engine/core/Runtime.h"
#include "game/services/AnalyticsController.h"

void GameOver::start() { AnalyticsController::sendEvent("LevelGameOver"); }

void GameOver::StartGame() { runtime().loadScene("LoadGame"); }

void GameOver::GoToMenu() { runtime().loadScene("Menu"); }
