// The level controller: which level an attempt plays, and how it is won or lost.
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "gameplay/GameFixture.h"
#include "game/gameplay/parked.h"

namespace gameplay_test {
namespace {

using LevelController = GameFixture;

/// A level whose one runner already stands in the bay: it parks about a second in.
LevelPlan runnerInBay() {
    LevelPlan s;
    // The default bay reaches from z = 3 to 5, so a runner at 4 stands in its middle.
    s.runners = {{0, 0, 4}};
    return s;
}

TEST_F(LevelController, TheShippedGameSceneLoadsWithoutADiagnostic) {
    useLevel(LevelPlan{});
    startGame("EASY");
    rt.runSeconds(1);
    for (const Json& r : recordsOf("error")) ADD_FAILURE() << r["line"].get<std::string>();
    ASSERT_NE(engine::Camera::main(rt), nullptr);
    EXPECT_NE(builder(), nullptr);
    EXPECT_EQ(gm()->NormalLevels.size(), 20u);
    EXPECT_EQ(gm()->HardLevels.size(), 20u);
}

// No level has been stored, so the first one plays. The checks at about 3.9 and 4.1 seconds
// enclose the moment the tutorial hides, and the recorded time then pins it to within one and a
// half frames. The last five seconds would show a second end event.
TEST_F(LevelController, FirstLevelShowsTheTutorialForFourSecondsAndAsksForNoAd) {
    useLevel(LevelPlan{});
    startGame("EASY");
    ASSERT_NE(gm(), nullptr);
    EXPECT_EQ(gm()->LevelText->text(), "Level 1");
    EXPECT_NE(rt.find("Level E01"), nullptr);
    EXPECT_TRUE(rt.findIncludingInactive("Tutorial")->activeSelf());
    EXPECT_EQ(countEvents("LevelStart"), 1);
    EXPECT_EQ(countLog("Interstitial ShowInterstitial"), 0);

    rt.runSeconds(3.9);
    EXPECT_TRUE(rt.findIncludingInactive("Tutorial")->activeSelf());
    EXPECT_EQ(countEvents("TutorialEnd"), 0);
    rt.runSeconds(0.2);
    EXPECT_FALSE(rt.findIncludingInactive("Tutorial")->activeSelf());
    EXPECT_NEAR(firstShown("Tutorial", false) - sceneStart, 4.0, 1.5 / 60);
    rt.runSeconds(5);
    EXPECT_EQ(countEvents("TutorialEnd"), 1);
}

struct AdCase {
    int storedLevel;
    int interstitials;  ///< requests when the level starts
};

class InterstitialByLevel : public GameFixture, public ::testing::WithParamInterface<AdCase> {};

// The stored number counts from 0: 0 is the first level and asks for nothing, 1 is the second and
// asks once, as do the higher ones.
TEST_P(InterstitialByLevel, FromTheSecondLevelOnEveryStartAsksForOne) {
    useLevel(LevelPlan{});
    startGame("EASY", GetParam().storedLevel, true);
    EXPECT_EQ(countLog("Interstitial ShowInterstitial"), GetParam().interstitials);
}

INSTANTIATE_TEST_SUITE_P(Levels, InterstitialByLevel,
                         ::testing::Values(AdCase{0, 0}, AdCase{1, 1}, AdCase{2, 1}, AdCase{10, 1}));

// A set of 20 ends at index 19, which is shown to the player as "Level 20". The win stores 20,
// counted from the level that was played and not from the stored 57.
TEST_F(LevelController, StoredLevelPastTheSetPlaysTheLastLevelAndAWinStoresItsSuccessor) {
    useLevel(runnerInBay());
    startGame("EASY", 57, true);
    EXPECT_EQ(gm()->levelIndex(), 19);
    EXPECT_NE(rt.find("Level E20"), nullptr);
    EXPECT_EQ(rt.find("Level E01"), nullptr);
    EXPECT_EQ(gm()->LevelText->text(), "Level 20");
    EXPECT_FALSE(rt.findIncludingInactive("Tutorial")->activeSelf());
    EXPECT_EQ(countLog("Interstitial ShowInterstitial"), 1);

    // A press on the start pad, 0.1 above the ground at its top face, and a release are enough for
    // a finished path here. The runner already stands in its bay, so no line has to be drawn to
    // it.
    press({0, 0.1f, -6});
    release();
    rt.runSeconds(1.5);
    EXPECT_EQ(rt.sceneName(), "GameWin");
    EXPECT_EQ(rt.settings().getInt("Level"), 20);
}

struct ModeCase {
    const char* stored;  // nullptr: never stored
    const char* expectedLevel;
};

class LevelSetByMode : public GameFixture, public ::testing::WithParamInterface<ModeCase> {};

// The scene is loaded by hand because startGame would always store a mode, and one case needs it
// never stored. Other capitals, a trailing space, an empty text and no value all lead to the hard
// set.
TEST_P(LevelSetByMode, OnlyExactlyEasyPicksTheNormalSet) {
    useLevel(LevelPlan{});
    if (GetParam().stored) rt.settings().setString("MODE", GetParam().stored);
    rt.loadSceneNow("Game");
    rt.runFrames(1);
    EXPECT_NE(rt.find(GetParam().expectedLevel), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Modes, LevelSetByMode,
                         ::testing::Values(ModeCase{"EASY", "Level E01"}, ModeCase{"HARD", "Level H01"},
                                           ModeCase{"easy", "Level H01"}, ModeCase{"Easy", "Level H01"},
                                           ModeCase{"EASY ", "Level H01"}, ModeCase{"", "Level H01"},
                                           ModeCase{nullptr, "Level H01"}));

// The runner stays parked and the path stays ready, so the condition for winning holds on. Running
// for three seconds gives a repeated win time to show as a second event, write or scene switch.
TEST_F(LevelController, AWinIsDeclaredOnceThoughTheTestStaysTrue) {
    useLevel(runnerInBay());
    startGame("EASY", 4, true);
    press({0, 0.1f, -6});
    release();
    rt.runSeconds(3);
    EXPECT_EQ(countEvents("LevelComplete"), 1);
    EXPECT_EQ(countLevelWrites(), 1);
    EXPECT_EQ(switchesTo("GameWin").size(), 1u);
    EXPECT_EQ(rt.settings().getInt("Level"), 5);
}

// Three seconds are plenty for the runner to park, so the score is 1 while the scene stays. Only
// the path is then lacking, and drawing it wins within a frame or two.
TEST_F(LevelController, ARunnerParkedBeforeAnyPathCountsButTheWinWaitsForThePath) {
    useLevel(runnerInBay());
    startGame("EASY", 2, true);
    rt.runSeconds(3);
    EXPECT_EQ(gm()->score(), 1);
    EXPECT_EQ(rt.sceneName(), "Game");
    press({0, 0.1f, -6});
    release();
    rt.runFrames(1);  // the controller may look before the builder in the release frame
    EXPECT_EQ(rt.sceneName(), "GameWin");
}

TEST_F(LevelController, ALossIsNeverTurnedIntoAWin) {
    LevelPlan s = runnerInBay();
    s.obstacles = {{{4, 0, -2}, {0.5f, 1, 0.5f}}};
    useLevel(s);
    startGame("EASY", 3, true);
    // The path first, so that only the loss stands between the parked runner and a win.
    press({0, 0.1f, -6});
    release();
    ASSERT_TRUE(builder()->Ready);
    rt.find("Wall 1")->setPosition({0, 0, 4});  // onto the runner
    // Three frames are enough for the contact but far less than the second needed for parking, so
    // the score is still 0 when the wall moves away.
    rt.runFrames(3);
    rt.find("Wall 1")->setPosition({4, 0, -2});
    EXPECT_EQ(gm()->score(), 0);
    // About 1.55 s have passed since the contact: the runner has parked, but the switch to
    // "GameOver", due after 2 s, is still to come. A win would have to show in this gap. One more
    // second takes the time past the switch.
    rt.runSeconds(1.5);
    ASSERT_EQ(rt.sceneName(), "Game") << "the lost level was won";
    EXPECT_EQ(gm()->score(), 1);  // it parked after the loss
    rt.runSeconds(1);
    EXPECT_EQ(rt.sceneName(), "GameOver");
    EXPECT_TRUE(switchesTo("GameWin").empty());
    EXPECT_EQ(countEvents("LevelComplete"), 0);
    EXPECT_EQ(countLevelWrites(), 0);
}

// The second contact comes about half a second after the first. If it restarted the delay, the
// switch would come some 2.5 s after the alert and miss the tolerance of one and a half frames.
TEST_F(LevelController, TwoObstacleContactsSwitchToGameOverTwoSecondsAfterTheFirst) {
    LevelPlan s;
    s.obstacles = {{{4, 0, -2}, {0.5f, 1, 0.5f}}};
    useLevel(s);
    startGame("EASY", 6, true);
    engine::Object* wall = rt.find("Wall 1");
    wall->setPosition({0, 0, -7.3f});
    rt.runFrames(2);
    wall->setPosition({4, 0, -2});
    // The wall is moved away in between, so that the next move makes a new contact rather than
    // continuing the first.
    rt.runSeconds(0.5);
    wall->setPosition({0, 0, -7.3f});
    rt.runFrames(2);
    wall->setPosition({4, 0, -2});

    const double alert = firstShown("RedAlert");
    ASSERT_GT(alert, 0);
    int alerts = 0;
    for (const Json& r : recordsOf("show")) alerts += r["object"] == "RedAlert";
    EXPECT_EQ(alerts, 1);  // shown again while shown: no change
    rt.runSeconds(1.0);
    EXPECT_EQ(rt.sceneName(), "Game");
    // This runs to about 3.5 s after the first contact, late enough for a second switch caused by
    // the later contact to be counted as well.
    rt.runSeconds(2.0);
    ASSERT_EQ(switchesTo("GameOver").size(), 1u);
    EXPECT_NEAR(switchesTo("GameOver")[0] - alert, 2.0, 1.5 / 60);
    EXPECT_EQ(rt.settings().getInt("Level"), 6);
    EXPECT_EQ(countLevelWrites(), 0);
}

// The group logs its size on both sides of the dotted line, so the exact text depends on the three
// runners placed here.
TEST_F(LevelController, TheRunnerGroupReportsItsSizeWithTheSeparatorLine) {
    LevelPlan s;
    s.runners = {{-1, 0, -7.3f}, {0, 0, -7.3f}, {1, 0, -7.3f}};
    useLevel(s);
    startGame("EASY", 1, true);
    EXPECT_EQ(gm()->runnerCount(), 3);
    EXPECT_EQ(countLog("3........................3"), 1);
    EXPECT_EQ(countLog("Prisoner 1"), 1);
}

// The stray controller arrives as part of the level, when the scene's own already holds the slot.
// Its level lists are empty, so if it took over, the pointer comparison would show it, and a
// second "LevelStart" would show that it had begun a level.
TEST_F(LevelController, ASecondControllerRemovesItselfAndTheFirstKeepsTheSlot) {
    LevelPlan s;
    s.extra = Json::array({{{"name", "Stray Controller"},
                            {"components", {{{"type", "GameManager"}, {"NormalLevels", Json::array()},
                                             {"HardLevels", Json::array()}}}}}});
    useLevel(s);
    startGame("EASY", 1, true);
    GameManager* first = gm();
    rt.runFrames(1);
    EXPECT_EQ(rt.find("Stray Controller"), nullptr);
    EXPECT_EQ(gm(), first);
    EXPECT_EQ(countEvents("LevelStart"), 1);
}

TEST_F(LevelController, ButtonsRetryThroughTheLoadingSceneAndGoToTheMenu) {
    useLevel(LevelPlan{});
    startGame("EASY", 1, true);
    auto* ui = rt.system<engine::UiSystem>();
    ASSERT_NE(ui, nullptr);
    ASSERT_TRUE(ui->click(*rt.find("RetryButton")));
    // The click only asks for the new scene; the switch is seen after the next frame.
    rt.runFrames(1);
    EXPECT_EQ(rt.sceneName(), "LoadGame");
    startGame("EASY");
    ASSERT_TRUE(ui->click(*rt.find("MenuButton")));
    rt.runFrames(1);
    EXPECT_EQ(rt.sceneName(), "Menu");
    // Counts from the second startGame on, since each call moves the mark.
    EXPECT_EQ(countLevelWrites(), 0);
}

// --- damaged data and odd stored values -------------------------------------------------------

TEST_F(LevelController, ANegativeStoredLevelPlaysTheFirstLevelAndLeavesTheStoreAlone) {
    // The index is raised to 0 for playing only. The -3 written by the test itself must still be
    // stored afterwards, and the odd value is reported once.
    useLevel(LevelPlan{});
    startGame("EASY", -3, true);
    EXPECT_EQ(gm()->levelIndex(), 0);
    EXPECT_NE(rt.find("Level E01"), nullptr);
    EXPECT_EQ(gm()->LevelText->text(), "Level 1");
    EXPECT_EQ(countErrorsContaining("below 0"), 1);
    EXPECT_EQ(rt.settings().getInt("Level"), -3);
}

TEST_F(LevelController, AnEmptyLevelSetPlacesNothingAndTheButtonsStillWork) {
    // No level file was written: every entry fails to load and is left out.
    startGame("HARD", 0, true);
    ASSERT_NE(gm(), nullptr);
    EXPECT_EQ(gm()->Levels.size(), 0u);
    EXPECT_GE(countErrorsContaining("levels/hard/01.json"), 1);
    EXPECT_EQ(countErrorsContaining("holds no loadable level"), 1);
    rt.runSeconds(1);
    EXPECT_EQ(rt.sceneName(), "Game");
    ASSERT_TRUE(rt.system<engine::UiSystem>()->click(*rt.find("RetryButton")));
    rt.runFrames(1);
    EXPECT_EQ(rt.sceneName(), "LoadGame");
    EXPECT_EQ(countLevelWrites(), 0);
}

// The broken file is written after useLevel, which would otherwise overwrite it. Leaving the entry
// out moves the others down by one, so stored level 0 now plays "Level E02" from a set of 19.
TEST_F(LevelController, ALevelFileThatDoesNotParseIsNamedAndLeftOut) {
    useLevel(LevelPlan{});
    writeFile(levelFile("easy", 1), "{\"name\": \"Level E01\", \"children\": [");
    startGame("EASY", 0, true);
    EXPECT_GE(countErrorsContaining("levels/easy/01.json"), 1);
    EXPECT_EQ(gm()->Levels.size(), 19u);
    EXPECT_NE(rt.find("Level E02"), nullptr);
    EXPECT_EQ(countLevelWrites(), 0);
}

TEST_F(LevelController, ALevelLackingARequiredFieldIsNamedWithTheFieldAndStillPlays) {
    LevelPlan s = runnerInBay();
    Json level = levelJson("Level E01", s);
    for (Json& child : level["children"])
        if (child["name"] == "Prisoners") child["children"][0]["children"][1]["components"][1].erase("blast");
    useLevel(s);
    writeLevel("easy", 1, level);
    startGame("EASY", 0, true);
    // The message has to name the file, object, component and field, so that someone editing
    // levels can find the gap. The level can still be won without the field.
    EXPECT_EQ(countErrorsContaining("levels/easy/01.json: object 'Body', component 'parked', field 'blast'"), 1);
    press({0, 0.1f, -6});
    release();
    rt.runSeconds(1.5);
    EXPECT_EQ(rt.sceneName(), "GameWin");
}

}  // namespace
}  // namespace gameplay_test
