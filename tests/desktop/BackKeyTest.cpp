// Esc (or a pad's B) is "back" on every screen: it runs the handler of the control that does the
// same by touch — a popup closes, a level or a result screen leaves for the menu, the menu quits.
#include "engine/ui/TextInput.h"
#include "engine/ui/UiSystem.h"
#include "tests/shell/AppRoad.h"

class Back : public AppRoad {
protected:
    /// Runs frames until `name` is no longer on screen; false after `frames`.
    bool runUntilHidden(const std::string& name, int frames = 120) {
        for (int i = 0; i < frames; ++i) {
            if (!active(name)) return true;
            rt().runFrames(1);
        }
        return !active(name);
    }
};

TEST_F(Back, OnTheConsentScreenItIsTheCloseControl) {
    launch();
    rt().runFrames(1);
    ASSERT_EQ(rt().sceneName(), "GDPR");
    rt().input().queueBack();
    EXPECT_TRUE(runUntilScene("Menu"));
}

TEST_F(Back, ClosesTheOpenPopupFirstThenQuitsFromTheMenu) {
    reachMenu();
    for (const char* opener : {"ChangeNameButton", "RankButton"}) {
        SCOPED_TRACE(opener);
        const std::string popup = std::string(opener) == "RankButton" ? "RankPopup" : "NamePopup";
        click(opener);
        rt().runSeconds(0.6);
        ASSERT_TRUE(active(popup));
        rt().input().queueBack();
        EXPECT_TRUE(runUntilHidden(popup));
        EXPECT_EQ(rt().sceneName(), "Menu");
        EXPECT_FALSE(rt().quitRequested());
    }
    rt().input().queueBack();
    rt().runFrames(1);
    EXPECT_TRUE(rt().quitRequested());
}

TEST_F(Back, WhileTheNameIsBeingTypedItLeavesTheFieldFirst) {
    reachMenu();
    click("ChangeNameButton");
    rt().runSeconds(0.6);
    click("NameInput");
    ASSERT_NE(rt().system<engine::UiSystem>()->focusedInput(), nullptr);
    rt().input().queueBack();
    rt().runFrames(1);
    EXPECT_EQ(rt().system<engine::UiSystem>()->focusedInput(), nullptr);
    EXPECT_TRUE(active("NamePopup"));
}

TEST_F(Back, LeavesALevelAndTheResultScreensForTheMenu) {
    for (const char* scene : {"Game", "GameWin", "GameOver"}) {
        SCOPED_TRACE(scene);
        reachMenu();
        rt().loadSceneNow(scene);
        rt().runSeconds(0.5);
        ASSERT_EQ(rt().sceneName(), scene);
        rt().input().queueBack();
        EXPECT_TRUE(runUntilScene("Menu"));
        EXPECT_FALSE(rt().quitRequested());
    }
}
