// The settings store in trouble: a lock held by another process, a full disk, a folder it may only
// read, a folder it cannot make. None of these is damage: the file is never moved aside, no frame
// waits, each kind is reported once, and what the run changed reaches the file once it can.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include <sqlite3.h>

#include "core/FaultVfs.h"
#include "core/StoreFolder.h"
#include "engine/core/Log.h"
#include "engine/store/SqliteSettings.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

int occurrences(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// Another process that holds a lock on the file, as a second copy of the game or a database
// browser may, until it is told to let go.
constexpr const char* kExclusiveMode =
    "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; UPDATE settings SET int_value = int_value WHERE key = 'Level'";
constexpr const char* kWriteTransaction = "BEGIN IMMEDIATE; UPDATE settings SET int_value = int_value WHERE key = 'Level'";

class LockHolder {
public:
    LockHolder(const std::string& path, const char* sql) {
        int ready[2];
        if (pipe(ready) != 0 || pipe(release_) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            sqlite3* db = nullptr;
            sqlite3_open(path.c_str(), &db);
            const int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
            const char byte = rc == SQLITE_OK ? 1 : 0;
            (void)!write(ready[1], &byte, 1);
            char go = 0;
            (void)!read(release_[0], &go, 1);
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            sqlite3_close(db);
            _exit(0);
        }
        close(ready[1]);
        char byte = 0;
        held_ = read(ready[0], &byte, 1) == 1 && byte == 1;
        close(ready[0]);
    }
    ~LockHolder() { release(); }
    bool held() const { return held_; }
    void release() {
        if (pid_ <= 0) return;
        const char go = 1;
        (void)!write(release_[1], &go, 1);
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
    int release_[2] = {-1, -1};
    bool held_ = false;
};

}  // namespace

class StoreInTrouble : public StoreFolder {
protected:
    // A store that holds a player's progress, as a run before this one left it.
    void saveProgress() {
        SqliteSettings s(path, log);
        s.setInt("Level", 5);
        s.setString("username", "ana");
        s.setInt("CONSENT", 1);
        s.save();
    }
    void expectProgressIntact() {
        SqliteSettings s(path, log);
        EXPECT_EQ(s.mode(), SqliteSettings::Mode::Writable);
        EXPECT_EQ(s.getInt("Level"), 5);
        EXPECT_EQ(s.getString("username"), "ana");
        EXPECT_EQ(s.getInt("CONSENT"), 1);
        EXPECT_TRUE(s.movedAsidePath().empty());
    }
    int damagedCopies() const {
        int n = 0;
        for (const auto& e : fs::directory_iterator(dir))
            if (e.path().filename().string().find(".damaged-") != std::string::npos) ++n;
        return n;
    }

    faultvfs::Installed vfs;
};

TEST_F(StoreInTrouble, ALockHeldElsewhereNeverStallsAFrameAndNeverCostsProgress) {
    saveProgress();
    LockHolder other(path, kExclusiveMode);
    ASSERT_TRUE(other.held());

    testing::internal::CaptureStderr();
    {
        SqliteSettings s(path, log);
        EXPECT_EQ(s.mode(), SqliteSettings::Mode::Memory);
        EXPECT_EQ(s.trouble(), engine::StoreTrouble::Locked);
        EXPECT_TRUE(s.movedAsidePath().empty());
        // The run cannot see the saved level: it starts from the defaults and writes them.
        s.setInt("Level", 1);
        s.setString("MODE", "EASY");
        for (int frame = 0; frame < 600; ++frame) s.tick(frame / 60.0);
        EXPECT_TRUE(s.pending());
        EXPECT_EQ(vfs.faults().sleeps, 0) << "a frame waited on the lock";

        other.release();
        s.tick(30.0);
        EXPECT_EQ(s.mode(), SqliteSettings::Mode::Writable);
        EXPECT_FALSE(s.pending());
        // What was saved wins over what this run wrote without seeing it; new keys are added.
        EXPECT_EQ(s.getInt("Level"), 5);
        EXPECT_EQ(s.getString("MODE"), "EASY");
    }
    const std::string lines = testing::internal::GetCapturedStderr();
    EXPECT_EQ(occurrences(lines, "is locked by another process"), 1) << lines;
    EXPECT_EQ(occurrences(lines, "works again"), 1) << lines;
    EXPECT_EQ(occurrences(lines, "damaged"), 0) << lines;

    expectProgressIntact();
    SqliteSettings s(path, log);
    EXPECT_EQ(s.getString("MODE"), "EASY");
    EXPECT_EQ(damagedCopies(), 0);
}

TEST_F(StoreInTrouble, ALockTakenWhileRunningHoldsTheWriteUntilItIsReleased) {
    saveProgress();
    SqliteSettings s(path, log);
    ASSERT_EQ(s.mode(), SqliteSettings::Mode::Writable);
    {
        // The store keeps the file open, so another process can only hold its write lock.
        LockHolder other(path, kWriteTransaction);
        ASSERT_TRUE(other.held());
        s.setInt("Level", 6);
        for (int frame = 0; frame < 120; ++frame) s.tick(frame / 60.0);
        EXPECT_TRUE(s.pending());
        EXPECT_EQ(s.trouble(), engine::StoreTrouble::Locked);
        EXPECT_EQ(vfs.faults().sleeps, 0);
    }
    s.tick(60.0);
    EXPECT_FALSE(s.pending());
    EXPECT_EQ(s.trouble(), engine::StoreTrouble::None);
    SqliteSettings again(path, log);
    EXPECT_EQ(again.getInt("Level"), 6);
}

TEST_F(StoreInTrouble, AFullDiskKeepsTheChangesAndSavesThemOnceThereIsSpace) {
    saveProgress();
    testing::internal::CaptureStderr();
    {
        vfs.faults().diskFull = true;
        SqliteSettings s(path, log);
        // Opening needs no space: the saved progress is there.
        EXPECT_EQ(s.getInt("Level"), 5);
        s.setInt("Level", 7);
        s.save();
        for (int frame = 0; frame < 400; ++frame) s.tick(frame / 60.0);
        EXPECT_TRUE(s.pending());
        EXPECT_EQ(s.trouble(), engine::StoreTrouble::DiskFull);

        vfs.faults().diskFull = false;
        s.tick(60.0);
        EXPECT_FALSE(s.pending());
    }
    const std::string lines = testing::internal::GetCapturedStderr();
    EXPECT_EQ(occurrences(lines, "the disk is full"), 1) << lines;
    EXPECT_EQ(occurrences(lines, "damaged"), 0) << lines;
    SqliteSettings again(path, log);
    EXPECT_EQ(again.getInt("Level"), 7);
    EXPECT_EQ(again.getString("username"), "ana");
    EXPECT_EQ(damagedCopies(), 0);
}

TEST_F(StoreInTrouble, AFolderItMayOnlyReadShowsTheSavedProgress) {
    saveProgress();
    vfs.faults().readOnly = true;
    testing::internal::CaptureStderr();
    {
        SqliteSettings s(path, log);
        EXPECT_EQ(s.mode(), SqliteSettings::Mode::ReadOnly);
        EXPECT_EQ(s.trouble(), engine::StoreTrouble::ReadOnly);
        EXPECT_EQ(s.getInt("Level"), 5);
        EXPECT_EQ(s.getInt("CONSENT"), 1);  // the consent screen is not shown again
        s.setInt("Level", 6);
        for (int frame = 0; frame < 120; ++frame) s.tick(frame / 60.0);
        EXPECT_EQ(s.getInt("Level"), 6);
        EXPECT_TRUE(s.pending());

        vfs.faults().readOnly = false;
        s.tick(60.0);
        EXPECT_EQ(s.mode(), SqliteSettings::Mode::Writable);
        EXPECT_FALSE(s.pending());
    }
    const std::string lines = testing::internal::GetCapturedStderr();
    EXPECT_EQ(occurrences(lines, "is read-only"), 1) << lines;
    EXPECT_EQ(occurrences(lines, "damaged"), 0) << lines;
    SqliteSettings again(path, log);
    EXPECT_EQ(again.getInt("Level"), 6);
}

TEST_F(StoreInTrouble, AFolderThatCannotBeMadeIsReportedAsSuchAndMadeOnceItCan) {
    const fs::path blocker = dir / "data";
    std::ofstream(blocker) << "a file where the folder should be";
    const std::string nested = (blocker / "settings.db").string();
    testing::internal::CaptureStderr();
    {
        SqliteSettings s(nested, log);
        EXPECT_EQ(s.mode(), SqliteSettings::Mode::Memory);
        EXPECT_EQ(s.trouble(), engine::StoreTrouble::CannotCreate);
        s.setInt("Level", 3);
        EXPECT_EQ(s.getInt("Level"), 3);
        s.tick(1.0);

        fs::remove(blocker);
        s.tick(60.0);
        EXPECT_EQ(s.mode(), SqliteSettings::Mode::Writable);
        EXPECT_FALSE(s.pending());
    }
    const std::string lines = testing::internal::GetCapturedStderr();
    EXPECT_NE(lines.find("cannot be created"), std::string::npos) << lines;
    EXPECT_EQ(occurrences(lines, "damaged"), 0) << lines;
    SqliteSettings again(nested, log);
    EXPECT_EQ(again.getInt("Level"), 3);
}

// A device that keeps the store's file in memory copies it out after each commit (a browser's
// IndexedDB): the hook runs after every commit that wrote, never for one that did not reach the
// file, so a copy is never taken of a file that lacks the writes.
TEST_F(StoreInTrouble, TheAfterCommitHookRunsOncePerWriteThatReachedTheFile) {
    saveProgress();
    testing::internal::CaptureStderr();
    SqliteSettings s(path, log);
    int copies = 0;
    s.setAfterCommit([&] { ++copies; });
    for (int frame = 0; frame < 10; ++frame) s.tick(frame / 60.0);
    EXPECT_EQ(copies, 0);  // nothing to write, nothing to copy

    s.setInt("Level", 6);
    s.setString("username", "ana");
    s.tick(0.5);
    EXPECT_EQ(copies, 1);  // one commit for the frame's writes

    vfs.faults().diskFull = true;
    s.setInt("Level", 7);
    for (int frame = 0; frame < 120; ++frame) s.tick(1.0 + frame / 60.0);
    s.save();
    EXPECT_TRUE(s.pending());
    EXPECT_EQ(copies, 1);  // the file does not hold level 7 yet

    vfs.faults().diskFull = false;
    s.tick(60.0);
    EXPECT_FALSE(s.pending());
    EXPECT_EQ(copies, 2);
    testing::internal::GetCapturedStderr();
}
