#pragma once
// The game-over screen: reports the loss and offers the same level again or the menu.
#include "engine/core/Component.h"

class GameOver : public engine::Component {
public:
    /// Logs "LevelGameOver" with the level just lost.
    void start() override;
    /// Retry: a loss wrote nothing, so "LoadGame" plays the level just lost.
    void StartGame();
    void GoToMenu();
};
