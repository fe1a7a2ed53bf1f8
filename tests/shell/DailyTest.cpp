// The daily escape as a player meets it: DAILY in the menu opens the day's level in its own
// scene, a win or a loss ends on the daily's end screen, the streak counts days in a row across
// restarts and starts again after a missed day, and the sets' progress ("Level", "MODE") is never
// touched by daily play.
#include "tests/shell/AppRoad.h"

#include "common/daily/DailyDate.h"
#include "engine/core/Settings.h"
#include "game/daily/DailyEndScreen.h"
#include "game/daily/DailyLevel.h"
#include "game/daily/DailyStreak.h"
#include "game/gameplay/GameManager.h"

namespace {

int64_t day(const char* date) { return *getaway::daily::parseDate(date); }

class Daily : public AppRoad {
protected:
    void TearDown() override {
        DailyLevel::resetClassState();
        DailyEndScreen::resetClassState();
        AppRoad::TearDown();
    }
    /// From the menu through DAILY into the day's level, placed.
    void playDaily(const char* date) {
        DailyLevel::setDay(day(date));
        click("DailyButton");
        ASSERT_TRUE(runUntilScene("Daily", 10));
        rt().runSeconds(1.0);  // a player looks at the yard first; the services are up by then
        ASSERT_NE(GameManager::instance.get(), nullptr);
        ASSERT_NE(rt().findIncludingInactive(std::string("Daily ") + date), nullptr) << "the day's level is not placed";
    }
    std::vector<std::string> loggedDates(const std::string& name) {
        std::vector<std::string> dates;
        for (const auto& r : rt().service<engine::AppEventsSdk>().recordsOf("logAppEvent"))
            if (r.name == name) dates.push_back(std::to_string(r.parameters.get("date").value_or(-1)));
        return dates;
    }
};

}  // namespace

TEST_F(Daily, AWinEndsOnTheDailyScreenCountsTheStreakAndLeavesTheSetsAlone) {
    reachMenu();
    rt().settings().setInt("Level", 6);
    rt().settings().setString("MODE", "HARD");
    playDaily("2027-03-14");
    EXPECT_EQ(textOf("LevelText"), "Daily");
    GameManager::instance->LevelCompleted();
    ASSERT_TRUE(runUntilScene("DailyEnd", 5));
    rt().runFrames(2);
    EXPECT_EQ(textOf("Title"), "Escaped!");
    EXPECT_EQ(textOf("Date"), "2027-03-14");
    EXPECT_EQ(textOf("Streak"), "DAYS IN A ROW: 1");
    EXPECT_EQ(rt().settings().getInt("Level", 0), 6);
    EXPECT_EQ(rt().settings().getString("MODE"), "HARD");
    rt().runSeconds(1.0);
    EXPECT_EQ(loggedDates("DailyStart"), std::vector<std::string>{"20270314"});
    EXPECT_EQ(loggedDates("DailyWin"), std::vector<std::string>{"20270314"});
    EXPECT_TRUE(loggedLevels("LevelComplete").empty()) << "a daily win is not a set's win";

    click("AgainButton");
    ASSERT_TRUE(runUntilScene("Daily", 10));
}

TEST_F(Daily, ALossEndsOnTheDailyScreenOnceAndLeavesTheSetsAlone) {
    reachMenu();
    rt().settings().setInt("Level", 3);
    rt().settings().setString("MODE", "EASY");
    playDaily("2027-01-05");
    GameManager::instance->GameOver();
    GameManager::instance->GameOver();  // two runners caught
    ASSERT_TRUE(runUntilScene("DailyEnd", 200));
    rt().runFrames(2);
    EXPECT_EQ(textOf("Title"), "Caught!");
    EXPECT_EQ(textOf("Streak"), "DAYS IN A ROW: 0");
    rt().runSeconds(1.0);
    EXPECT_EQ(loggedDates("DailyLoss"), std::vector<std::string>{"20270105"});
    EXPECT_TRUE(loggedLevels("LevelGameOver").empty());
    EXPECT_EQ(rt().settings().getInt("Level", 0), 3);
    EXPECT_EQ(rt().settings().getString("MODE"), "EASY");
    click("MenuButton");
    ASSERT_TRUE(runUntilScene("Menu", 10));
}

TEST_F(Daily, TheStreakSurvivesARestartAndStartsAgainAfterAMissedDay) {
    reachMenu();
    playDaily("2027-01-05");
    GameManager::instance->LevelCompleted();
    ASSERT_TRUE(runUntilScene("DailyEnd", 5));
    reachMenu();  // the app closed and opened again
    playDaily("2027-01-06");
    GameManager::instance->LevelCompleted();
    ASSERT_TRUE(runUntilScene("DailyEnd", 5));
    rt().runFrames(2);
    EXPECT_EQ(textOf("Streak"), "DAYS IN A ROW: 2");
    reachMenu();
    EXPECT_EQ(DailyStreak::current(rt().settings(), day("2027-01-07")), 2) << "a day not yet over keeps the streak";
    EXPECT_EQ(DailyStreak::current(rt().settings(), day("2027-01-08")), 0) << "a missed day ends it";
    playDaily("2027-01-08");
    GameManager::instance->LevelCompleted();
    ASSERT_TRUE(runUntilScene("DailyEnd", 5));
    rt().runFrames(2);
    EXPECT_EQ(textOf("Streak"), "DAYS IN A ROW: 1");
}

TEST(DailyStreakRules, CountDaysInARow) {
    struct Case {
        std::vector<int> wins;  // days won, in order
        int asOf;
        int streak;
    } cases[] = {
        {{}, 10, 0},
        {{10}, 10, 1},
        {{10}, 11, 1},
        {{10}, 12, 0},
        {{10, 11, 12}, 12, 3},
        {{10, 10, 10}, 10, 1},        // one day counts once
        {{10, 11, 13}, 13, 1},        // a gap starts again
        {{10, 11, 13, 14}, 15, 2},
    };
    for (const Case& c : cases) {
        engine::MemorySettings s;
        for (int d : c.wins) DailyStreak::recordWin(s, d);
        EXPECT_EQ(DailyStreak::current(s, c.asOf), c.streak) << "case with " << c.wins.size() << " wins, as of day " << c.asOf;
        EXPECT_EQ(s.getInt("Level", -7), -7) << "the streak writes no set's key";
        EXPECT_EQ(s.getString("MODE", "none"), "none");
    }
}
