/*
 * Runs the inherited background load for "Game" as a routine on start.
 */
#include "game/shell/LoadGameScene.h"

void LoadGameScene::start() { startRoutine(loadGame()); }

engine::Routine LoadGameScene::loadGame() { return loadInBackground("Game"); }
