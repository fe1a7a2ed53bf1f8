// The real game binary, driven by the shipped example script: it passes, the same script and
// seed write the same trace twice, byte for byte, and the trace holds every sound played.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "shell/ReadFile.h"
#include "shell/StoredSettings.h"

namespace fs = std::filesystem;

namespace {

// What one run of the game left behind. exitCode stays -1 unless the process ended by a normal
// exit, and output holds stdout and stderr together.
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
    // The paths stand in single quotes so that the shell keeps one with spaces whole. The `2>&1`
    // comes after the redirection to the file, which sends both streams into out.txt.
    const std::string cmd = std::string("'") + GETAWAY_BINARY + "' --headless --script '" + script + "' --seed " + seed +
                            " --data-dir '" + (dir / "data").string() + "' --trace '" + trace.string() + "' >'" +
                            out.string() + "' 2>&1";
    const int status = std::system(cmd.c_str());
    GameRunResult r;
    // std::system returns a wait status, not the exit code itself; WEXITSTATUS has a meaning only
    // when WIFEXITED holds.
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    // Both files lie in the folder removed below, so they are read into the result first.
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
    // Compared inside EXPECT_TRUE because EXPECT_EQ would print both traces in full on a failure.
    EXPECT_TRUE(a.trace == b.trace) << "the traces of two runs differ";

    // Every line is one record stamped with frame and game time, and nothing from the wall clock.
    std::istringstream lines(a.trace);
    std::string line;
    // Many records can share a frame, so the number may stay the same from line to line but must
    // not go down: 3, 3, 4 passes and 4, 3 fails.
    long lastFrame = 0;
    bool sawWin = false;
    while (std::getline(lines, line)) {
        const auto rec = nlohmann::json::parse(line);
        ASSERT_TRUE(rec.contains("frame") && rec.contains("t") && rec.contains("kind")) << line;
        EXPECT_GE(rec["frame"].get<long>(), lastFrame) << line;
        lastFrame = rec["frame"];
        // Clock times and memory addresses change from run to run, so either one in a record would
        // break the byte for byte comparison above.
        EXPECT_EQ(line.find("wallTime"), std::string::npos) << line;
        EXPECT_EQ(line.find("0x"), std::string::npos) << "looks like a pointer: " << line;
        if (rec["kind"] == "scene" && rec["scene"] == "GameWin") sawWin = true;
    }
    EXPECT_TRUE(sawWin);
}

// Three outcomes can be told apart by exit code: 0 for a script that passes (see the test above),
// 1 for one whose expectation fails, 2 for one that does not parse.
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
    // The expected text stops at the opening quote of the live scene's name, so the test does not
    // depend on which scene is live after two frames.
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
    // Only this position needs a check of its own. npos is the largest size_t, so when any of the
    // other three lines is missing, it is the left side of a comparison below and fails it; a
    // missing last line would pass them all.
    ASSERT_NE(gdprLive, std::string::npos) << output;
    EXPECT_LT(bootBuilt, bootLive);
    EXPECT_LT(bootLive, gdprBuilt);
    EXPECT_LT(gdprBuilt, gdprLive);
    EXPECT_NE(output.find("ended in scene 'GDPR' after 2 frames"), std::string::npos) << output;
}

// Starts the game on settings written beforehand: the largest 32-bit int as the level and a user
// name that is not valid UTF-8. The game must show the next level's number correctly and still
// write a readable trace.
TEST(GameBinary, StoredValuesAtTheirEdgesNeitherCrashARunNorWrapAround) {
    const fs::path dir = fs::temp_directory_path() / ("getaway_edges_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "data");
    writeSettings(dir / "data" / "settings.db", [](engine::SqliteSettings& s) {
        // With the consent answer already stored, the script can wait for Menu without tapping
        // through the consent screen.
        s.setInt("result_gdpr", 1);
        // The menu shows the stored level plus one: 2147483647 becomes 2147483648, which a 32-bit
        // sum would turn into -2147483648. The checks below look for that negative number in the
        // output and in the trace.
        s.setInt("Level", 2147483647);
        s.setString("MODE", "EASY");
        // The bytes ff and fe never occur in UTF-8, and c3 opens a two-byte character that the end
        // of the string cuts off.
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
    // Removed before the assertions, since a failing ASSERT leaves the test at once and would
    // leave the folder behind.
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
        // With false as its third argument, parse() throws nothing on bad input but returns a
        // discarded value, so each bad line is reported and the loop goes on.
        EXPECT_FALSE(nlohmann::json::parse(line, nullptr, false).is_discarded()) << line;
    }
    // An empty trace would skip the loop and check nothing, so at least one record is required.
    EXPECT_GT(count, 0);
}

namespace {

// A run's trace sorted for the sound tests. `records` keeps the records of every kind in trace
// order, for checks that need times or what happened in between.
struct SoundsHeard {
    std::vector<std::pair<std::string, std::string>> plays;  ///< clip and bus of each "sound", in order
    std::vector<std::pair<std::string, bool>> music;         ///< clip and playing of each "music"
    std::vector<nlohmann::json> records;
    // Clip and bus must match in the same record: a "menu" on the effects bus does not count as
    // "menu" on the music bus.
    bool played(const std::string& clip, const std::string& bus) const {
        for (const auto& p : plays)
            if (p.first == clip && p.second == bus) return true;
        return false;
    }
};

// Every line must be a JSON record with a "kind", a sound must name its clip and bus, and a music
// record its clip and whether it plays. A line that is not JSON throws, which fails the calling
// test.
SoundsHeard soundsOf(const std::string& trace) {
    SoundsHeard s;
    std::istringstream lines(trace);
    std::string line;
    while (std::getline(lines, line)) {
        const auto rec = nlohmann::json::parse(line);
        if (rec["kind"] == "sound") s.plays.emplace_back(rec["clip"], rec["bus"]);
        if (rec["kind"] == "music") s.music.emplace_back(rec["clip"], rec["playing"]);
        s.records.push_back(rec);
    }
    return s;
}

}  // namespace

TEST(GameScript, TheFirstLevelPlaysASoundForEveryTouchAndEachScreenItsMusic) {
    const GameRunResult run = runGame(kWinScript, "42");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const SoundsHeard s = soundsOf(run.trace);
    for (const char* clip : {"tap", "pad", "point", "ready", "send", "park", "win"})
        EXPECT_TRUE(s.played(clip, "effects")) << clip;
    EXPECT_TRUE(s.played("menu", "music"));
    EXPECT_TRUE(s.played("game", "music"));
    // What the speakers had: the menu's loop, then the level's, and none on the win screen (its
    // jingle alone).
    const std::vector<std::pair<std::string, bool>> music = {
        {"menu", true}, {"menu", false}, {"game", true}, {"game", false}};
    // The whole list is compared, so a loop started twice, stopped late or left playing at the end
    // fails as well.
    EXPECT_EQ(s.music, music);
    // The drawing's ticks are spaced out, however fast the finger adds points.
    double lastTick = -1.0;
    for (const auto& rec : s.records) {
        // The kind is tested first, so "clip" is read only from sound records.
        if (rec["kind"] != "sound" || rec["clip"] != "point") continue;
        // A negative lastTick means no tick yet, so the first one has nothing to be measured
        // against. After a tick at 2.00 s, one at 2.10 passes and one at 2.05 fails.
        if (lastTick >= 0.0) {
            EXPECT_GE(rec["t"].get<double>() - lastTick, 0.085) << rec.dump();
        }
        lastTick = rec["t"];
    }
}

TEST(GameScript, TheMusicSwitchStopsTheMusicAndNothingElse) {
    const fs::path dir = fs::temp_directory_path() / ("getaway_music_switch_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path script = dir / "switch.gscript";
    // A fresh data folder starts at the consent screen, so the script passes through it to reach
    // the menu. It turns the music off, taps the volume button while it is off, then turns the
    // music on again; the checks below rely on that order.
    std::ofstream(script) << "wait until scene GDPR timeout 5 s\ntap YesButton\nwait until active YesContinueButton\n"
                             "tap YesContinueButton\nwait until scene Menu timeout 10 s\nwait 0.5 s\n"
                             "tap SettingsButton\nwait until active SettingsPopup timeout 2 s\nwait 0.6 s\n"
                             "tap MusicButton\nwait 0.2 s\nexpect setting music_muted 1\n"
                             "tap VolumeDownButton\nwait 0.2 s\ntap MusicButton\nwait 0.2 s\n"
                             "back\nwait until inactive SettingsPopup timeout 2 s\n";
    const GameRunResult run = runGame(script.string(), "5");
    fs::remove_all(dir);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const SoundsHeard s = soundsOf(run.trace);
    const std::vector<std::pair<std::string, bool>> music = {{"menu", true}, {"menu", false}, {"menu", true}};
    EXPECT_EQ(s.music, music);
    // While the music was off, the buttons were heard as ever.
    bool musicOff = false, heardWhileOff = false;
    // musicOff follows the latest music record, so a sound is judged by the state at its own place
    // in the trace.
    for (const auto& rec : s.records) {
        if (rec["kind"] == "music") musicOff = !rec["playing"].get<bool>();
        if (musicOff && rec["kind"] == "sound" && rec["object"] == "VolumeDownButton") {
            heardWhileOff = true;
            EXPECT_FALSE(rec.contains("muted")) << rec.dump();
            EXPECT_FALSE(rec.contains("paused")) << rec.dump();
        }
    }
    // Without this, a volume button that made no sound at all would pass, as the checks in the
    // loop would never run.
    EXPECT_TRUE(heardWhileOff);
}
