#pragma once
// The loading screen every level starts through: loads "Game" behind it.
#include "game/shell/BackgroundSceneLoader.h"

class LoadGameScene : public BackgroundSceneLoader {
public:
    /// Starts loading "Game" in the background; log and frame rate stay as the splash set them.
    void start() override;

private:
    engine::Routine loadGame();
};
