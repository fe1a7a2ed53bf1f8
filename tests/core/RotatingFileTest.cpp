// The log and the events file stay bounded: when a line would carry the file past its limit, the
// file becomes "<path>.1" and a new one starts, so at most two files of about the limit are kept,
// and the newest lines are always in them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/RotatingFile.h"

namespace fs = std::filesystem;

namespace {

struct Folder {
    fs::path path = fs::temp_directory_path() / ("getaway_rotate_" + std::to_string(::getpid()));
    Folder() {
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~Folder() { fs::remove_all(path); }
};

std::string text(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::string line(int n) { return "line " + std::to_string(1000 + n) + "\n"; }  // 10 bytes

}  // namespace

TEST(RotatingFile, KeepsTheCurrentFileAndOnePreviousEachWithinTheLimit) {
    Folder dir;
    const fs::path file = dir.path / "getaway.log";
    {
        engine::RotatingFile f(100);
        ASSERT_TRUE(f.open(file.string()));
        for (int i = 0; i < 95; ++i) f.write(line(i));
    }
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir.path)) ++files;
    EXPECT_EQ(files, 2u) << "the current file and one previous";
    EXPECT_LE(fs::file_size(file), 100u);
    EXPECT_LE(fs::file_size(engine::RotatingFile::previousOf(file.string())), 100u);
    // The newest lines are kept, in order, across the two files.
    const std::string kept = text(engine::RotatingFile::previousOf(file.string())) + text(file);
    std::string newest;
    for (int i = 95 - 15; i < 95; ++i) newest += line(i);
    EXPECT_EQ(kept, newest);
}

TEST(RotatingFile, CountsWhatTheFileHeldWhenOpened) {
    Folder dir;
    const fs::path file = dir.path / "events.jsonl";
    std::ofstream(file) << std::string(95, 'x') << "\n";  // 96 bytes from an earlier run
    {
        engine::RotatingFile f(100);
        ASSERT_TRUE(f.open(file.string()));
        f.write(line(0));
    }
    EXPECT_EQ(text(file), line(0));
    EXPECT_EQ(text(engine::RotatingFile::previousOf(file.string())), std::string(95, 'x') + "\n");
}

TEST(RotatingFile, TheLogTurnsItsFileOver) {
    Folder dir;
    const fs::path file = dir.path / "getaway.log";
    engine::Log log;
    log.setConsole(false);
    log.setEcho(false);
    log.openFile(file.string(), 64);
    for (int i = 0; i < 20; ++i) log.info("line " + std::to_string(1000 + i));
    EXPECT_LE(fs::file_size(file), 64u);
    EXPECT_NE(text(file).find("line 1019\n"), std::string::npos);
    EXPECT_TRUE(fs::exists(engine::RotatingFile::previousOf(file.string())));
}
