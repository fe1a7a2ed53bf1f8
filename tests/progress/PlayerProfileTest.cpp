// The player's display name: made up once, kept across restarts, and only "" counts as no name.
#include <gtest/gtest.h>


#include "engine/store/SqliteSettings.h"
#include "services/GameRun.h"

namespace {

// The length is checked first, which keeps the later indexing in range. "pirson100" passes;
// "pirson042" fails on its leading zero and "pirson1000" on its length.
bool isMadeUpName(const std::string& name) {
    if (name.size() != 9 || name.compare(0, 6, "pirson") != 0) return false;
    for (size_t i = 6; i < 9; ++i)
        if (name[i] < '0' || name[i] > '9') return false;
    return name[6] != '0';  // 100..999
}

}  // namespace

TEST(PlayerName, AFreshInstallMakesUpANameAndKeepsItAcrossARestart) {
    GameRun run("profile");
    const std::string store = (run.dir / "settings.db").string();
    std::string first;
    {
        // The inner scope ends this runtime before the next one opens the same file, so the second
        // block can learn the name only from disk.
        engine::Runtime rt;
        rt.setSettings(std::make_unique<engine::SqliteSettings>(store, rt.log()));
        first = PlayerProfile::GetPlayerName();
        EXPECT_TRUE(isMadeUpName(first)) << first;
        EXPECT_EQ(first.size(), 9u);
        EXPECT_EQ(PlayerProfile::GetPlayerName(), first);
    }  // the store is saved when the name is made, so nothing else needs to reach the disk
    {
        engine::Runtime rt;
        rt.random().seed(12345);  // a different draw would show if the name were made again
        rt.setSettings(std::make_unique<engine::SqliteSettings>(store, rt.log()));
        EXPECT_EQ(PlayerProfile::GetPlayerName(), first);
    }
}

// The name is cleared for each seed; otherwise the first one made would be returned for all 200
// and only one draw would be tested.
TEST(PlayerName, MadeUpNumbersStayWithinOneHundredAndNineHundredNinetyNine) {
    GameRun run;
    for (int seed = 0; seed < 200; ++seed) {
        run.rt->random().seed(uint64_t(seed));
        PlayerProfile::SetPlayerName("");
        const std::string name = PlayerProfile::GetPlayerName();
        ASSERT_TRUE(isMadeUpName(name)) << name;
    }
}

// Blanks are neither trimmed nor taken as missing here, so " " comes back unchanged. For "" the
// name made up is also written back under "username", which the last check confirms.
TEST(PlayerName, OnlyTheExactEmptyStringCountsAsNoName) {
    struct Case {
        const char* stored;
        bool keptAsIs;
    } cases[] = {{" ", true}, {"Ann", true}, {"  Bob  ", true}, {"", false}};
    for (const Case& c : cases) {
        GameRun run;
        run.rt->settings().setString("username", c.stored);
        const std::string name = PlayerProfile::GetPlayerName();
        if (c.keptAsIs) EXPECT_EQ(name, c.stored);
        else EXPECT_TRUE(isMadeUpName(name)) << name;
        EXPECT_EQ(run.rt->settings().getString("username", ""), name);
    }
}

TEST(PlayerName, SettingTheEmptyStringBringsANewMadeUpName) {
    GameRun run;
    PlayerProfile::SetPlayerName("Zed");
    EXPECT_EQ(PlayerProfile::GetPlayerName(), "Zed");
    PlayerProfile::SetPlayerName("");
    EXPECT_TRUE(isMadeUpName(PlayerProfile::GetPlayerName()));
}

// The count goes 1 for "Ann", still 1 after reading it, 2 for storing "", and 3 when the next read
// makes a name and saves it.
TEST(PlayerName, EverySetSavesAtOnce) {
    GameRun run;
    auto memory = std::make_unique<engine::MemorySettings>();
    engine::MemorySettings* store = memory.get();
    run.rt->setSettings(std::move(memory));
    PlayerProfile::SetPlayerName("Ann");
    EXPECT_EQ(store->saves(), 1);
    PlayerProfile::GetPlayerName();  // a name is there: nothing is written
    EXPECT_EQ(store->saves(), 1);
    PlayerProfile::SetPlayerName("");
    PlayerProfile::GetPlayerName();  // made up and saved
    EXPECT_EQ(store->saves(), 3);
}

// The static fields are dirtied before GameRun is built, so the values checked afterwards show
// that setting up a run resets them. Reading "USER_GROUP_AD" with a default of -1 tells an absent
// key from a stored 0.
TEST(PlayerProfileState, StartsEachRunAtLevelOneWithNoUserId) {
    PlayerProfile::lastReportedLevel = 7;
    PlayerProfile::userId = "x";
    GameRun run;
    EXPECT_EQ(PlayerProfile::lastReportedLevel, 1);
    EXPECT_EQ(PlayerProfile::userId, "");
    EXPECT_EQ(run.rt->settings().getInt("USER_GROUP_AD", -1), -1);
    EXPECT_EQ(run.rt->settings().getInt("Level", 0), 0);
    EXPECT_EQ(run.rt->settings().getInt("result_gdpr", 0), 0);
}
