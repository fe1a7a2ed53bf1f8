// The main menu: labels, the stored level set, the change-name popup and the menu's touches.
#include <cctype>

#include "engine/core/Platform.h"
#include "engine/services/ShareService.h"
#include "engine/ui/TextInput.h"
#include "game/shell/MenuController.h"
#include "tests/shell/AppRoad.h"

using Menu = AppRoad;

namespace {
// "pirson" and three digits from 100 to 999.
bool isGeneratedName(const std::string& s) {
    // The length is tested first, which keeps the reads at 6, 7 and 8 inside the string.
    // "pirson100" passes, "pirson099" fails on its leading zero. The casts matter because isdigit
    // is undefined for negative char values.
    return s.size() == 9 && s.rfind("pirson", 0) == 0 && s[6] >= '1' && s[6] <= '9' && std::isdigit((unsigned char)s[7]) &&
           std::isdigit((unsigned char)s[8]);
}
}  // namespace

// With an empty store the menu has to make up a name and write it back, so the label and the
// "username" key must agree. The level shown and the level logged are both the index 0 plus one.
TEST_F(Menu, FreshMenuShowsTheFirstLevelAGeneratedNameAndStoresTheEasySet) {
    reachMenu();
    EXPECT_EQ(textOf("LevelText"), "LEVEL : 1");
    const std::string name = textOf("NameText");
    EXPECT_TRUE(isGeneratedName(name)) << name;
    EXPECT_EQ(rt().settings().getString("username", ""), name);
    EXPECT_EQ(rt().settings().getString("MODE", ""), "EASY");
    // The menu's event reaches the log some time after the scene is up, hence the wait before
    // counting.
    rt().runSeconds(1.0);
    EXPECT_EQ(loggedLevels("Menu"), std::vector<int>{1});
}

// The index is stored before the scene loads so that the menu finds it when it builds its label:
// 20 gives 21.
TEST_F(Menu, LevelLabelShowsTheStoredIndexPlusOne) {
    setUpRun().settings().setInt("Level", 20);
    rt().loadSceneNow("Menu");
    rt().runFrames(1);
    EXPECT_EQ(textOf("LevelText"), "LEVEL : 21");
}

struct StoredMode {
    const char* stored;  // null: nothing stored
    const char* after;
};

// Uses its own fixture name because value-parameterised tests need WithParamInterface, which the
// plain alias lacks.
class MenuModes : public AppRoad, public ::testing::WithParamInterface<StoredMode> {};

TEST_P(MenuModes, OnlyHardStaysEverythingElseBecomesEasy) {
    engine::Runtime& r = setUpRun();
    // A null case skips the write, leaving the key absent, which is a different start from a
    // stored empty string.
    if (GetParam().stored) r.settings().setString("MODE", GetParam().stored);
    r.loadSceneNow("Menu");
    r.runFrames(1);
    // The fallback "?" matches no expected value, so a menu that stored nothing would fail.
    EXPECT_EQ(r.settings().getString("MODE", "?"), GetParam().after);
}

// The lower-case "hard" row pins the comparison as case-sensitive: only the exact "HARD" survives.
INSTANTIATE_TEST_SUITE_P(Stored, MenuModes,
                         ::testing::Values(StoredMode{nullptr, "EASY"}, StoredMode{"", "EASY"}, StoredMode{"hard", "EASY"},
                                           StoredMode{"EASY", "EASY"}, StoredMode{"HARD", "HARD"}));

// Confirming does its work at once and its closing later. The trimmed name is in the store and on
// the menu as soon as the click returns, while the popup is still up after 6 frames and gone after
// 14, which brackets the fifth of a second.
TEST_F(Menu, ChangeNamePopupTrimsStoresAnnouncesAndClosesAfterAFifthOfASecond) {
    reachMenu();
    const std::string generated = textOf("NameText");
    click("ChangeNameButton");
    ASSERT_TRUE(active("NamePopup"));
    auto* input = object("NameInput")->getComponent<engine::TextInput>();
    ASSERT_NE(input, nullptr);
    EXPECT_EQ(input->getText(), generated) << "the field starts with the current name";
    rt().runSeconds(0.6);  // fully open

    // Leading spaces and a trailing tab check both ends of the trim, while the inner space must
    // stay. The field itself keeps the raw text, as the last check shows.
    input->setText("  Road Runner \t");
    click("NameOkButton");
    EXPECT_EQ(rt().settings().getString("username", ""), "Road Runner");
    EXPECT_EQ(textOf("NameText"), "Road Runner") << "the menu hears of the change within the touch";
    EXPECT_TRUE(active("NamePopup")) << "the popup shrinks first";
    rt().runFrames(6);
    EXPECT_TRUE(active("NamePopup"));
    rt().runFrames(8);
    EXPECT_FALSE(active("NamePopup"));

    // The next opening keeps what was typed: the field is filled from the store only once.
    click("ChangeNameButton");
    EXPECT_EQ(input->getText(), "  Road Runner \t");
}

// Three spaces trim to nothing, so the popup counts them as no name. The replacement has to be
// stored as well as shown, or the next menu would show a different one.
TEST_F(Menu, ConfirmingAnEmptyNameShowsANewlyMadeUpName) {
    reachMenu();
    click("ChangeNameButton");
    object("NameInput")->getComponent<engine::TextInput>()->setText("   ");
    click("NameOkButton");
    const std::string shown = textOf("NameText");
    EXPECT_TRUE(isGeneratedName(shown)) << shown;
    EXPECT_EQ(rt().settings().getString("username", ""), shown);
}

// Typed text lives only in the field until OK is touched, so closing must leave both the store and
// the label as they were.
TEST_F(Menu, ClosingTheChangeNamePopupStoresNothing) {
    reachMenu();
    const std::string before = textOf("NameText");
    click("ChangeNameButton");
    object("NameInput")->getComponent<engine::TextInput>()->setText("Nobody");
    click("NameCloseButton");
    rt().runSeconds(0.3);
    EXPECT_FALSE(active("NamePopup"));
    EXPECT_EQ(rt().settings().getString("username", ""), before);
    EXPECT_EQ(textOf("NameText"), before);
}

TEST_F(Menu, PopupDimPanelKeepsTouchesFromTheMenuBehind) {
    reachMenu();
    click("ChangeNameButton");
    // The popup gets time to open fully before the hit test, so the result does not depend on a
    // half-grown panel.
    rt().runSeconds(0.6);
    auto* ui = rt().system<engine::UiSystem>();
    const engine::Vec2 playButton = ui->centerOf(*object("StartButton"));
    // Something must be hit at the play button's centre, and it must not be the button: a null
    // result would mean the panel lets touches through.
    engine::Object* hit = ui->hitTest(playButton);
    ASSERT_NE(hit, nullptr);
    EXPECT_NE(hit->name(), "StartButton");
}

TEST_F(Menu, GoToMenuLoadsTheMenuAfreshAndSendsMenuAgain) {
    reachMenu();
    // The first visit's event must be logged before the menu is replaced, so that the later count
    // of two means one event for each visit.
    rt().runSeconds(1.0);
    ASSERT_EQ(loggedLevels("Menu").size(), 1u);
    rt().findComponent<MenuController>()->GoToMenu();
    rt().runFrames(2);
    EXPECT_EQ(rt().sceneName(), "Menu");
    rt().runSeconds(0.2);
    EXPECT_EQ(loggedLevels("Menu").size(), 2u);
    // The old menu let go of the popup; the new one shows the name once more.
    EXPECT_FALSE(textOf("NameText").empty());
}

TEST_F(Menu, PlayGoesThroughTheLoadingScreenToTheGame) {
    reachMenu();
    click("StartButton");
    // One frame is enough to reach the loading screen; the game itself follows once its load is
    // done.
    rt().runFrames(1);
    EXPECT_EQ(rt().sceneName(), "LoadGame");
    EXPECT_TRUE(runUntilScene("Game", 60));
}

TEST_F(Menu, RateAndMoreGamesOpenTheSceneLinks) {
    reachMenu();
    click("RateButton");
    click("MoreButton");
    auto* device = dynamic_cast<engine::HeadlessPlatform*>(&rt().platform());
    ASSERT_NE(device, nullptr);
    // The whole list is compared, so a missing, extra or swapped address fails, and the order
    // follows the two clicks.
    EXPECT_EQ(device->opened, (std::vector<std::string>{"https://play.google.com/store/apps/details?id=com.getaway.game",
                                                        "https://play.google.com/store/apps/developer?id=Getaway+Games"}));
}

TEST_F(Menu, ShareOpensTheSheetWithTheStoreLinkOnceTheFrameHasEnded) {
    reachMenu();
    auto& share = rt().service<engine::ShareService>();
    click("ShareButton");
    EXPECT_TRUE(share.sheets().empty()) << "the sheet waits for the end of the frame";
    rt().runFrames(1);
    // Stops the test unless exactly one sheet is there, which the reads of element 0 below rely
    // on.
    ASSERT_EQ(share.sheets().size(), 1u);
    EXPECT_EQ(share.sheets()[0].subject, "Install this amazing Game");
    EXPECT_EQ(share.sheets()[0].text, "https://play.google.com/store/apps/details?id=com.getaway.game");
}
