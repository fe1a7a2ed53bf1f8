// The win screen: shows the next level, reports the level reached, and moves the player on.
#include <gtest/gtest.h>

#include <optional>

#include "engine/ui/Text.h"
#include "game/progress/LevelControl.h"
#include "services/GameRun.h"

namespace {

/// A run with the scenes the win screen switches to, and a win screen of the given texts.
struct WinRun : GameRun {
    // Stays null when place() leaves this text out, so a test may read it only after asking for
    // it.
    engine::Text* txtLevel = nullptr;
    engine::Text* txtNextLevel = nullptr;
    LevelControl* control = nullptr;

    // The scenes are empty, but they must be registered so that the win screen has somewhere to go
    // and the tests can check sceneName().
    WinRun() {
        rt->scenes().addBuilder("LoadGame", [](engine::Runtime&) {});
        rt->scenes().addBuilder("Menu", [](engine::Runtime&) {});
    }
    // Call store() before this. The frame at the end runs the control's start step, which reads
    // the stored progress, so anything stored later comes too late for it. The editor level and
    // the texts are likewise set before that frame.
    void place(bool withLevelText, bool withNextText, int32_t editorLevel) {
        engine::Object* o = rt->createObject("LevelControl");
        control = o->addComponent<LevelControl>();
        control->level = editorLevel;
        if (withLevelText) control->txtLevel = txtLevel = rt->createObject("txtLevel")->addComponent<engine::Text>();
        if (withNextText)
            control->txtNextLevel = txtNextLevel = rt->createObject("txtNextLevel")->addComponent<engine::Text>();
        rt->runFrames(1);  // start step
    }
    // With no mode given, the "MODE" key is left unwritten, which is a different case from storing
    // an empty name.
    void store(std::optional<const char*> mode, int32_t level) {
        if (mode) rt->settings().setString("MODE", *mode);
        rt->settings().setInt("Level", level);
    }
};

}  // namespace

// The stored 3 ends up in control->level, replacing the editor's 9, and 3 + 1 = 4 goes to both the
// next-level text and the event parameter.
TEST(WinScreenStart, ShowsTheNextLevelAndReportsItStraightToTheService) {
    WinRun run;
    run.store("EASY", 3);  // a win on the third level
    run.place(true, true, 9);
    EXPECT_EQ(run.txtLevel->text(), "9");  // the editor value, before the store is read
    EXPECT_EQ(run.txtNextLevel->text(), "4");
    EXPECT_EQ(run.control->level, 3);
    auto logged = run.logged("level_achieved");
    ASSERT_EQ(logged.size(), 1u);
    ASSERT_TRUE(logged[0].value.has_value());
    EXPECT_EQ(*logged[0].value, 0.0f);
    EXPECT_EQ(logged[0].parameters, (engine::EventParameters{{"level", 4}}));
    EXPECT_TRUE(run.logLines().empty());  // not through the sender: no diagnostic line, not held
    EXPECT_FALSE(run.events().isInitialized());
}

// The stored 12 differs from the editor's 5, so a read of the store would show up in
// control->level.
TEST(WinScreenStart, WithoutANextLevelTextReadsNothingAndLogsNothing) {
    WinRun run;
    run.store("EASY", 12);
    run.place(true, false, 5);
    EXPECT_EQ(run.txtLevel->text(), "5");
    EXPECT_EQ(run.control->level, 5);
    EXPECT_TRUE(run.logged("level_achieved").empty());
}

// The number shown is not capped at the set's length: 20 + 1 gives 21, in the text and in the
// event alike.
TEST(WinScreenStart, AfterTheTwentiethHardLevelReportsTwentyOne) {
    WinRun run;
    run.store("HARD", 20);
    run.place(false, true, 0);
    EXPECT_EQ(run.txtNextLevel->text(), "21");
    EXPECT_EQ(run.logged("level_achieved").at(0).parameters, (engine::EventParameters{{"level", 21}}));
}

// NextGame leaves a stored level below 20 as it is. From 20 up, "EASY" goes on to "HARD" at 0,
// while another mode, or none, returns to "EASY" at 1 through the menu and counts one more hard
// set. TouchStartGame steps back by one even at 20, so 20 becomes 19 and the set does not end.
TEST(WinScreenProgress, MovesTheStoredProgressAsTheTableSays) {
    struct Row {
        const char* what;
        std::optional<const char*> mode;
        int32_t level;
        bool startGame;  // TouchStartGame with `level` from the store, else NextGame
        const char* modeAfter;
        int32_t levelAfter;
        const char* sceneAfter;
        int savesAfter;
        int hardSetsAfter;  ///< "HARD" sets done, from 2 before
    } rows[] = {
        {"next level below the end", "EASY", 4, false, "EASY", 4, "LoadGame", 0, 2},
        {"nineteenth level won", "HARD", 19, false, "HARD", 19, "LoadGame", 0, 2},
        {"same level again", "EASY", 5, true, "EASY", 4, "LoadGame", 1, 2},
        {"same level again, hard set", "HARD", 20, true, "HARD", 19, "LoadGame", 1, 2},
        {"end of the hard set", "HARD", 20, false, "EASY", 1, "Menu", 0, 3},
        {"end of a set of another name", "ODD", 23, false, "EASY", 1, "Menu", 0, 3},
        {"end with no set stored", std::nullopt, 20, false, "EASY", 1, "Menu", 0, 3},
        {"end of the easy set", "EASY", 20, false, "HARD", 0, "LoadGame", 0, 2},
        {"past the end of the easy set", "EASY", 31, false, "HARD", 0, "LoadGame", 0, 2},
    };
    for (const Row& r : rows) {
        WinRun run;
        // The runtime takes ownership of the settings, so a plain pointer is kept for counting
        // saves. The swap has to come before store(), or the values would go to the settings being
        // replaced.
        auto memory = std::make_unique<engine::MemorySettings>();
        engine::MemorySettings* store = memory.get();
        run.rt->setSettings(std::move(memory));
        run.store(r.mode, r.level);
        // Starting from 2 tells an added set (3) from a counter that was reset or written as 1.
        run.rt->settings().setInt("HARD_SETS_DONE", 2);
        run.place(false, true, 0);
        if (r.startGame) run.control->TouchStartGame();
        else run.control->NextGame();
        run.rt->runFrames(1);
        EXPECT_EQ(run.rt->settings().getString("MODE", ""), r.modeAfter) << r.what;
        EXPECT_EQ(run.rt->settings().getInt("Level", 0), r.levelAfter) << r.what;
        EXPECT_EQ(run.rt->sceneName(), r.sceneAfter) << r.what;
        EXPECT_EQ(store->saves(), r.savesAfter) << r.what;
        EXPECT_EQ(run.rt->settings().getInt("HARD_SETS_DONE", 0), r.hardSetsAfter) << r.what;
    }
}

// With no next-level text the control keeps the editor level, and the stored 9 is overwritten by
// that level minus one, held at zero: 5 gives 4, while 1, 0 and -3 give 0.
TEST(WinScreenProgress, StartGameWithoutANextLevelTextPlaysTheEditorLevel) {
    struct Case {
        int32_t editorLevel;
        int32_t stored;
    } cases[] = {{5, 4}, {1, 0}, {0, 0}, {-3, 0}};  // never a negative index
    for (const Case& c : cases) {
        WinRun run;
        run.store("EASY", 9);
        run.place(false, false, c.editorLevel);
        run.control->TouchStartGame();
        EXPECT_EQ(run.rt->settings().getInt("Level", 0), c.stored) << c.editorLevel;
    }
}
