// The game-over screen: a loss is logged, retry replays the same level, menu goes back.
#include "tests/shell/AppRoad.h"

using GameOverScreen = AppRoad;

TEST_F(GameOverScreen, LossIsLoggedWithTheLevelJustLostAndRetryReplaysIt) {
    reachMenu();
    rt().settings().setInt("Level", 4);
    rt().loadScene("GameOver");
    ASSERT_TRUE(runUntilScene("GameOver", 5));
    rt().runSeconds(1.0);
    EXPECT_EQ(loggedLevels("LevelGameOver"), std::vector<int>{5});

    click("RetryButton");
    rt().runFrames(1);
    EXPECT_EQ(rt().sceneName(), "LoadGame");
    EXPECT_EQ(rt().settings().getInt("Level", 0), 4) << "neither touch writes the store";
    EXPECT_TRUE(runUntilScene("Game", 60));
}

TEST_F(GameOverScreen, LossOnTheFirstLevelIsLoggedAsLevelOne) {
    reachMenu();
    rt().loadScene("GameOver");
    ASSERT_TRUE(runUntilScene("GameOver", 5));
    rt().runSeconds(1.0);
    EXPECT_EQ(loggedLevels("LevelGameOver"), std::vector<int>{1});
}

TEST_F(GameOverScreen, MenuTouchGoesBackToTheMenu) {
    reachMenu();
    rt().runSeconds(1.0);  // the menu's own event is logged before it goes
    rt().loadScene("GameOver");
    ASSERT_TRUE(runUntilScene("GameOver", 5));
    click("MenuButton");
    rt().runFrames(1);
    EXPECT_EQ(rt().sceneName(), "Menu");
    rt().runSeconds(1.0);
    EXPECT_EQ(loggedLevels("Menu").size(), 2u);
}
