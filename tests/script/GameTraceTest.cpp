// The real game binary, driven by the shipped example script: it passes, and the same script
// and seed write the same trace twice, byte for byte.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "shell/ReadFile.h"
#include "shell/StoredSettings.h"

namespace fs = std::filesystem;

namespace {

struct GameRunResult {
    int exitCode = -1;
    std::string trace;
    std::string output;
};

/// Runs the game headless on a fresh data folder (the same path each time, so that no message
/// differs by its folder name).
GameRunResult runGame(const std::string& script, const std::string& seed) {
    const fs::path dir = fs::temp_directory_path() / ("getaway_script_game_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path trace = dir / "trace.jsonl", out = dir / "out.txt";
    const std::string cmd = std::string("'") + GETAWAY_BINARY + "' --headless --script '" + script + "' --seed " + seed +
                            " --data-dir '" + (dir / "data").string() + "' --trace '" + trace.string() + "' >'" +
                            out.string() + "' 2>&1";
    const int status = std::system(cmd.c_str());
    GameRunResult r;
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.trace = readFile(trace);
    r.output = readFile(out);
    fs::remove_all(dir);
    return r;
}

const std::string kWinScript = std::string(GETAWAY_ASSETS_DIR) + "/scripts/first_level_win.gscript";

}  // namespace

TEST(GameScript, FirstLevelWinPassesAndTracesTheSameTwice) {
    const GameRunResult a = runGame(kWinScript, "42");
    ASSERT_EQ(a.exitCode, 0) << a.output;
    const GameRunResult b = runGame(kWinScript, "42");
    ASSERT_EQ(b.exitCode, 0) << b.output;
    ASSERT_FALSE(a.trace.empty());
    EXPECT_TRUE(a.trace == b.trace) << "the traces of two runs differ";

    // Every line is one record stamped with frame and game time, and nothing from the wall clock.
    std::istringstream lines(a.trace);
    std::string line;
    long lastFrame = 0;
    bool sawWin = false;
    while (std::getline(lines, line)) {
        const auto rec = nlohmann::json::parse(line);
        ASSERT_TRUE(rec.contains("frame") && rec.contains("t") && rec.contains("kind")) << line;
        EXPECT_GE(rec["frame"].get<long>(), lastFrame) << line;
        lastFrame = rec["frame"];
        EXPECT_EQ(line.find("wallTime"), std::string::npos) << line;
        EXPECT_EQ(line.find("0x"), std::string::npos) << "looks like a pointer: " << line;
        if (rec["kind"] == "scene" && rec["scene"] == "GameWin") sawWin = true;
    }
    EXPECT_TRUE(sawWin);
}

TEST(GameScript, ExitCodesOfTheBinary) {
    const fs::path dir = fs::temp_directory_path() / ("getaway_script_codes_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::ofstream(dir / "bad.gscript") << "wait 1 frame\nwiat 2 frames\n";
    std::ofstream(dir / "fails.gscript") << "wait 2 frames\nexpect scene NoSuchScene\n";
    const GameRunResult bad = runGame((dir / "bad.gscript").string(), "1");
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_NE(bad.output.find("bad.gscript:2:1: unknown command 'wiat'"), std::string::npos) << bad.output;
    EXPECT_TRUE(bad.trace.empty());  // nothing ran
    const GameRunResult fails = runGame((dir / "fails.gscript").string(), "1");
    EXPECT_EQ(fails.exitCode, 1);
    EXPECT_NE(fails.output.find("fails.gscript:2: expected scene 'NoSuchScene' but the live scene is '"), std::string::npos)
        << fails.output;
    fs::remove_all(dir);
}

TEST(GameBinary, UntilSceneEndsAfterTheFirstFrameOfThatSceneAndTimingsNameEachScene) {
    const fs::path dir = fs::temp_directory_path() / ("getaway_until_scene_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path out = dir / "out.txt";
    const std::string cmd = std::string("'") + GETAWAY_BINARY + "' --headless --timings --until-scene GDPR --data-dir '" +
                            (dir / "data").string() + "' >'" + out.string() + "' 2>&1";
    const int status = std::system(cmd.c_str());
    const std::string output = readFile(out);
    fs::remove_all(dir);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
    // A fresh install: the first scene sends the player to the consent screen.
    const size_t bootBuilt = output.find("ms: scene 'Boot' built"), bootLive = output.find("ms: scene 'Boot' live");
    const size_t gdprBuilt = output.find("ms: scene 'GDPR' built"), gdprLive = output.find("ms: scene 'GDPR' live");
    ASSERT_NE(gdprLive, std::string::npos) << output;
    EXPECT_LT(bootBuilt, bootLive);
    EXPECT_LT(bootLive, gdprBuilt);
    EXPECT_LT(gdprBuilt, gdprLive);
    EXPECT_NE(output.find("ended in scene 'GDPR' after 2 frames"), std::string::npos) << output;
}

TEST(GameBinary, StoredValuesAtTheirEdgesNeitherCrashARunNorWrapAround) {
    const fs::path dir = fs::temp_directory_path() / ("getaway_edges_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "data");
    writeSettings(dir / "data" / "settings.db", [](engine::SqliteSettings& s) {
        s.setInt("result_gdpr", 1);
        s.setInt("Level", 2147483647);
        s.setString("MODE", "EASY");
        s.setString("username", std::string("bad \xff\xfe name \xc3"));  // not UTF-8
    });
    const fs::path script = dir / "edges.gscript";
    std::ofstream(script) << "wait until scene Menu timeout 10 s\nwait 0.5 s\nexpect text LevelText \"LEVEL : 2147483648\"\n";
    const fs::path trace = dir / "trace.jsonl", out = dir / "out.txt";
    const std::string cmd = std::string("'") + GETAWAY_BINARY + "' --headless --seed 3 --script '" + script.string() +
                            "' --data-dir '" + (dir / "data").string() + "' --trace '" + trace.string() + "' >'" +
                            out.string() + "' 2>&1";
    const int status = std::system(cmd.c_str());
    const std::string output = readFile(out), records = readFile(trace);
    fs::remove_all(dir);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
    EXPECT_EQ(output.find("-2147483648"), std::string::npos) << output;
    EXPECT_EQ(records.find("-2147483648"), std::string::npos);
    // Every record is valid JSON even though the stored name is not valid text.
    std::istringstream lines(records);
    std::string line;
    int count = 0;
    while (std::getline(lines, line)) {
        ++count;
        EXPECT_FALSE(nlohmann::json::parse(line, nullptr, false).is_discarded()) << line;
    }
    EXPECT_GT(count, 0);
}
