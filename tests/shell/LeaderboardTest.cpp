// The leaderboard popup as the menu opens it: own row, the once-per-visit level check, and the
// connection message of its watchdog.
#include "game/ranking/RankBasicListAdapter.h"
#include "game/ranking/RankPopup.h"
#include "tests/shell/AppRoad.h"

using Leaderboard = AppRoad;

namespace {
const char* kMessage = "Check your internet connection and try again!";
}

// A fresh store holds no "Level", so the row reads "0 won" while the menu calls the same state
// level 1. The list is looked at after one more frame and has to exist yet hold nothing: zero
// items in its data and zero row views, with the loading indicator still up.
TEST_F(Leaderboard, FirstOpeningShowsTheOwnRowAndAnEmptyList) {
    reachMenu();
    click("RankButton");
    ASSERT_TRUE(active("RankPopup"));
    EXPECT_EQ(textOf("MyIndex"), "---");
    EXPECT_EQ(textOf("MyName"), textOf("NameText"));
    EXPECT_EQ(textOf("MyLevel"), "0 won") << "the levels won, not the number the menu shows";
    rt().runFrames(1);
    auto* list = object("RankList")->getComponent<moon::RankBasicListAdapter>();
    ASSERT_NE(list, nullptr);
    ASSERT_NE(list->Data(), nullptr);
    EXPECT_EQ(list->Data()->count(), 0);
    EXPECT_EQ(list->visibleViewCount(), 0);
    EXPECT_TRUE(active("LoadingIndicator"));
}

// The two waits bracket the limit: 14.9 seconds is just short of fifteen, and 0.2 more makes 15.1.
// The message therefore has to appear between those two points, and the indicator has to go with
// it.
TEST_F(Leaderboard, KeptOpenFifteenSecondsItShowsTheConnectionMessage) {
    reachMenu();
    click("RankButton");
    rt().runSeconds(14.9);
    EXPECT_FALSE(active("NotificationPopup"));
    EXPECT_TRUE(active("LoadingIndicator"));
    rt().runSeconds(0.2);
    EXPECT_TRUE(active("NotificationPopup"));
    EXPECT_EQ(textOf("Message"), kMessage);
    EXPECT_FALSE(active("LoadingIndicator"));
    EXPECT_TRUE(active("RankPopup")) << "the leaderboard stays open under the message";
    EXPECT_EQ(textOf("MyIndex"), "---");
}

// Five seconds open, 0.3 to close and fifteen more come to 20.3 seconds since the opening, well
// past the limit, so a watchdog that outlived the popup would show its message here.
TEST_F(Leaderboard, ClosedWithinFifteenSecondsNoMessageAndTheIndicatorStays) {
    reachMenu();
    click("RankButton");
    rt().runSeconds(5.0);
    click("RankCloseButton");
    rt().runSeconds(0.3);
    EXPECT_FALSE(active("RankPopup"));
    rt().runSeconds(15.0);
    EXPECT_FALSE(active("NotificationPopup"));
    // The indicator's own flag is read, because the popup closed above is no longer active.
    EXPECT_TRUE(object("LoadingIndicator")->activeSelf());
}

// Follows one run through three menu visits. The level check compares the stored level with
// lastReportedLevel, which outlives the scene, and a difference starts the watchdog: 0 against 1
// does, 0 against 0 does not, 3 against 0 does again.
TEST_F(Leaderboard, LevelCheckRunsOncePerMenuVisit) {
    reachMenu();
    click("RankButton");
    RankPopup* popup = RankPopup::instance.get();
    ASSERT_NE(popup, nullptr) << "the popup claims the slot when it first wakes";
    EXPECT_EQ(PlayerProfile::lastReportedLevel, 0) << "0 differs from the starting 1: reported";
    rt().runFrames(1);
    EXPECT_TRUE(popup->checkLoadingRoutine.running()) << "the watchdog starts a frame after the opening";

    // Closing ends the watchdog; reopening in the same visit does not check again.
    click("RankCloseButton");
    rt().runSeconds(0.3);
    EXPECT_FALSE(popup->checkLoadingRoutine.running());
    click("RankButton");
    rt().runFrames(2);
    EXPECT_FALSE(popup->checkLoadingRoutine.running());
    // Sixteen seconds is past the fifteen-second limit, so this also proves no watchdog runs
    // unseen behind the reopened popup.
    rt().runSeconds(16.0);
    EXPECT_FALSE(active("NotificationPopup"));

    // A new visit with the level already reported: no request either.
    rt().loadScene("Menu");
    rt().runFrames(2);
    click("RankButton");
    rt().runFrames(2);
    // The popup is fetched afresh from the slot, since the pointer taken in the first visit
    // belongs to a scene that has been replaced.
    ASSERT_NE(RankPopup::instance.get(), nullptr);
    EXPECT_FALSE(RankPopup::instance->checkLoadingRoutine.running());

    // The level moved on: the next visit reports it.
    rt().settings().setInt("Level", 3);
    rt().loadScene("Menu");
    rt().runFrames(2);
    click("RankButton");
    EXPECT_EQ(textOf("MyLevel"), "3 won");
    rt().runFrames(1);
    EXPECT_EQ(PlayerProfile::lastReportedLevel, 3);
    EXPECT_TRUE(RankPopup::instance->checkLoadingRoutine.running());
}

// The level is stored before the menu loads. It equals the starting value 1 of lastReportedLevel,
// so the check sees no change and starts no watchdog.
TEST_F(Leaderboard, PlayerWhoseIndexIsOneAtStartIsNotReported) {
    setUpRun().settings().setInt("Level", 1);
    rt().loadSceneNow("Menu");
    rt().runFrames(1);
    click("RankButton");
    rt().runFrames(2);
    EXPECT_FALSE(RankPopup::instance->checkLoadingRoutine.running());
    rt().runSeconds(16.0);
    EXPECT_FALSE(active("NotificationPopup"));
}

TEST_F(Leaderboard, DiagnosticLinesAreWrittenOnlyWhileTheLogIsOn) {
    // Straight into the menu, with no splash to switch the log off.
    std::vector<std::string> lines;
    setUpRun();
    rt().log().setEcho(false);
    // The sink goes in before the scene loads, so that lines written during loading and opening
    // are caught too. Only records of kind "log" are kept.
    rt().trace().setSink([&](const engine::Json& r) {
        if (r.value("kind", "") == "log") lines.push_back(r.value("line", ""));
    });
    rt().loadSceneNow("Menu");
    rt().runFrames(1);
    click("RankButton");
    rt().runFrames(2);
    const auto has = [&](const std::string& l) { return std::find(lines.begin(), lines.end(), l) != lines.end(); };
    EXPECT_TRUE(has("RequestAddNewMyRankRequestAddNewMyRank"));
}

TEST_F(Leaderboard, ASecondPopupInTheSceneRemovesItself) {
    reachMenu();
    click("RankButton");
    RankPopup* first = RankPopup::instance.get();
    ASSERT_NE(first, nullptr);
    engine::Object* copy = rt().createObject("SecondRankPopup");
    copy->addComponent<RankPopup>();
    // The second popup gives way within addComponent itself, before a frame runs. The frame that
    // follows carries out the removal, which must leave the slot with the first popup.
    EXPECT_TRUE(copy->destroyRequested());
    rt().runFrames(1);
    EXPECT_EQ(RankPopup::instance.get(), first);
}
