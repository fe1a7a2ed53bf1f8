// The settings store: defaults, visibility, durability across a killed process, damaged files.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include <sqlite3.h>

#include "core/StoreFolder.h"
#include "engine/core/Log.h"
#include "engine/store/SqliteSettings.h"

using namespace engine;
namespace fs = std::filesystem;

using Store = StoreFolder;

TEST_F(Store, DefaultsVisibilityAndTypes) {
    SqliteSettings s(path, log);
    // A missing key reads as 0 or "" unless the caller passes a default of its own, as the next
    // line does with -1.
    EXPECT_EQ(s.getInt("Level"), 0);
    EXPECT_EQ(s.getInt("USER_GROUP_AD", -1), -1);
    EXPECT_EQ(s.getString("MODE"), "");
    s.setInt("Level", 4);
    s.setString("MODE", "EASY");
    EXPECT_EQ(s.getInt("Level"), 4);
    EXPECT_EQ(s.getString("MODE"), "EASY");
    // A key holding the other type reads as the default.
    EXPECT_EQ(s.getInt("MODE", 7), 7);
    EXPECT_EQ(s.getString("Level", "x"), "x");
}

TEST_F(Store, KeysAndValuesAreDataNotSql) {
    const std::string key = "it's\"; DROP TABLE settings; --";
    // The last two bytes are é in UTF-8, so text outside ASCII must come back unchanged as well.
    const std::string value = "Robert'); DELETE FROM settings; --\xC3\xA9";
    {
        // The block closes this store before the file is opened again, so the values read below
        // come from disk.
        SqliteSettings s(path, log);
        s.setString(key, value);
        s.setInt("Level", 3);
        s.save();
    }
    SqliteSettings again(path, log);
    EXPECT_EQ(again.getString(key), value);
    EXPECT_EQ(again.getInt("Level"), 3);
}

TEST_F(Store, EveryWriteIsOnDiskOnceTheFrameEnds) {
    SqliteSettings s(path, log);
    s.setInt("Level", 9);
    s.setString("username", "ana");
    EXPECT_TRUE(s.pending());
    s.tick(0.016);
    EXPECT_FALSE(s.pending());
    // A second store on the same file sees only what was committed, not what s holds in memory.
    SqliteSettings peek(path, log);
    EXPECT_EQ(peek.getInt("Level"), 9);
    EXPECT_EQ(peek.getString("username"), "ana");
}

TEST_F(Store, WritingTheValueAKeyHoldsCostsNoCommitButAChangeBackStillLands) {
    {
        SqliteSettings s(path, log);
        s.setString("MODE", "EASY");
        s.setInt("Level", 3);
        s.tick(0.016);
    }
    SqliteSettings s(path, log);
    // These repeat what the first store committed, so they must leave nothing pending.
    s.setString("MODE", "EASY");
    s.setInt("Level", 3);
    EXPECT_FALSE(s.pending()) << "the file holds these values already";
    // Changed and changed back inside one frame: the last value is the one written.
    s.setInt("Level", 4);
    // A new value has to be compared with the last one set, not just with the file: if this 3 were
    // skipped because the file holds 3, the waiting 4 would be written.
    s.setInt("Level", 3);
    s.setString("MODE", "HARD");
    EXPECT_TRUE(s.pending());
    s.tick(0.016);
    SqliteSettings peek(path, log);
    EXPECT_EQ(peek.getInt("Level"), 3);
    EXPECT_EQ(peek.getString("MODE"), "HARD");
}

TEST_F(Store, ASavedValueSurvivesAProcessKilledRightAfterSave) {
    // The child sends one byte through the pipe once save() has returned, and the parent waits for
    // it, so the kill cannot come before the save is done.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        Log quiet;
        quiet.setEcho(false);
        // Opened after the fork, because an SQLite connection must not be carried from one process
        // into another.
        SqliteSettings s(path, quiet);
        s.setInt("Level", 12);
        s.setString("username", "pirson123");
        s.save();
        s.setInt("Unsaved", 1);  // may or may not survive; must not damage anything
        const char byte = 1;
        (void)!write(ready[1], &byte, 1);
        // The child must stay here until it is killed. Leaving the block would run the rest of the
        // test in a second process and close the store in the normal way.
        for (;;) pause();
    }
    // With the parent's write end closed, a child that dies early makes read() return 0 instead of
    // blocking for good.
    close(ready[1]);
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    kill(child, SIGKILL);
    int status = 0;
    // Waits until the child is really gone, so its hold on the file has ended before the store is
    // opened again.
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    close(ready[0]);

    SqliteSettings s(path, log);
    EXPECT_EQ(s.getInt("Level"), 12);
    EXPECT_EQ(s.getString("username"), "pirson123");
    EXPECT_TRUE(s.movedAsidePath().empty());
}

TEST_F(Store, DamagedOrForeignFilesAreMovedAsideAndTheStoreStartsEmpty) {
    struct Case {
        const char* what;
        std::function<void(const std::string&)> make;
    };
    const std::vector<Case> cases = {
        {"garbage bytes", [](const std::string& p) { std::ofstream(p) << "this is not a database at all, just text"; }},
        {"another program's database",
         [](const std::string& p) {
             sqlite3* db = nullptr;
             sqlite3_open(p.c_str(), &db);
             // This is a sound SQLite file, so checking the format alone would accept it; only its
             // tables show that it belongs to something else.
             sqlite3_exec(db, "CREATE TABLE orders (id INTEGER)", nullptr, nullptr, nullptr);
             sqlite3_close(db);
         }},
        {"a truncated header",
         [](const std::string& p) {
             std::ofstream f(p, std::ios::binary);
             f << "SQLite format 3";
             // The signature of an SQLite file is 16 bytes, the 15 characters above and this zero,
             // which a C string does not write. The signature therefore matches while the 200
             // bytes after it make no valid header.
             f.put('\0');
             for (int i = 0; i < 200; ++i) f.put(char(0xAB));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts in an empty folder, so a file moved aside by the case before cannot be
        // mistaken for this one's.
        fs::remove_all(dir);
        fs::create_directories(dir);
        c.make(path);
        // Taken before the store opens, since opening moves the file away from path.
        const auto before = fs::file_size(path);
        SqliteSettings s(path, log);
        ASSERT_FALSE(s.movedAsidePath().empty());
        EXPECT_TRUE(fs::exists(s.movedAsidePath()));
        EXPECT_EQ(fs::file_size(s.movedAsidePath()), before);  // kept as it was
        EXPECT_EQ(s.getInt("Level", -5), -5);
        s.setInt("Level", 2);
        s.save();
        SqliteSettings again(path, log);
        EXPECT_EQ(again.getInt("Level"), 2);
        EXPECT_TRUE(again.movedAsidePath().empty());
    }
}

TEST_F(Store, ADamagedPageIsReportedInOneLine) {
    {
        SqliteSettings s(path, log);
        for (int i = 0; i < 400; ++i) s.setString("key" + std::to_string(i), std::string(50, 'x'));
        s.save();
    }
    // The file must reach past its third page of 4096 bytes, or the bytes written below would
    // extend it instead of damaging the table.
    ASSERT_GT(fs::file_size(path), 3u * 4096u);
    {
        // Scrambles the head of the table's third page: SQLite's check then lists several findings,
        // one per line.
        std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
        // 2 * 4096 + 8 is 8200, eight bytes into the third page.
        f.seekp(2 * 4096 + 8);
        for (int i = 0; i < 32; ++i) f.put(char(0xff));
    }
    const fs::path logFile = dir / "log.txt";
    // Opened only now, so the file holds what the damaged open reports and nothing from the
    // set-up.
    log.openFile(logFile.string());
    log.setConsole(false);
    SqliteSettings damaged(path, log);
    EXPECT_FALSE(damaged.movedAsidePath().empty());
    std::ifstream in(logFile);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    ASSERT_EQ(lines.size(), 1u) << "one report, one line";
    EXPECT_NE(lines[0].find("integrity check (*** in database main ***; On tree page"), std::string::npos) << lines[0];
}
