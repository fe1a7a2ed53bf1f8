// The collision library comes in a module of the game's own, opened with the first level: the menu
// never maps it, and a game whose module is missing or broken says so in the level, keeps its
// menu and retry buttons and loses no progress.
//
// Each test expects a process of its own (as ctest runs them): once opened, the module stays.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/physics/BackendLoader.h"
#include "engine/physics/PhysicsWorld.h"
#include "shell/AppRoad.h"
#include "shell/ReadFile.h"
#include "shell/StoredSettings.h"

namespace fs = std::filesystem;

namespace {

class PhysicsModule : public AppRoad {};

}  // namespace

TEST_F(PhysicsModule, TheMenuLeavesItUnopenedAndTheFirstLevelOpensIt) {
    ASSERT_FALSE(engine::collisionModuleOpened()) << "opened before any run";
    reachMenu();
    rt().runSeconds(0.5);
    auto* world = rt().system<engine::PhysicsWorld>();
    ASSERT_NE(world, nullptr);
    EXPECT_FALSE(world->backendOpen());
    EXPECT_FALSE(engine::collisionModuleOpened());

    click("StartButton");
    ASSERT_TRUE(runUntilScene("Game", 60));
    rt().runFrames(2);
    EXPECT_TRUE(world->backendOpen());
    EXPECT_TRUE(engine::collisionModuleOpened());
    EXPECT_GT(world->colliderCount(), 0u);
    // The level's own rays reach its ground through the module.
    engine::RaycastHit hit;
    EXPECT_TRUE(world->raycast(engine::Ray{engine::Vec3(0.0f, 20.0f, 0.0f), engine::Vec3(0.0f, -1.0f, 0.0f)}, hit));
}

struct UnusableModule {
    const char* name;
    const char* file;      // the module named by GETAWAY_PHYSICS_MODULE, in the run's folder
    const char* contents;  // null: there is no such file
    const char* reason;    // in the log line
};

class PhysicsModuleUnusable : public ::testing::TestWithParam<UnusableModule> {};

TEST_P(PhysicsModuleUnusable, TheLevelSaysSoKeepsItsButtonsAndTheProgressStays) {
    const UnusableModule& c = GetParam();
    const fs::path dir = fs::temp_directory_path() / ("getaway_no_physics_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "data");
    writeSettings(dir / "data" / "settings.db", [](engine::SqliteSettings& s) {
        s.setInt("result_gdpr", 1);
        s.setInt("Level", 3);
        s.setString("MODE", "EASY");
    });
    const fs::path module = dir / c.file;
    if (c.contents) std::ofstream(module) << c.contents;
    const fs::path script = dir / "play.gscript";
    std::ofstream(script) << "wait until scene Menu timeout 10 s\n"
                             "wait 0.5 s\n"
                             "expect text LevelText \"LEVEL : 4\"\n"
                             "tap StartButton\n"
                             "wait until scene Game timeout 10 s\n"
                             "wait 1 s\n"
                             "expect text LevelText \"Can't start: please reinstall the game\"\n"
                             "tap RetryButton\n"
                             "wait until scene Game timeout 10 s\n"
                             "wait 0.5 s\n"
                             "tap MenuButton\n"
                             "wait until scene Menu timeout 10 s\n"
                             "wait 0.5 s\n"
                             "expect text LevelText \"LEVEL : 4\"\n";
    const fs::path out = dir / "out.txt";
    const std::string cmd = "GETAWAY_PHYSICS_MODULE='" + module.string() + "' '" + GETAWAY_BINARY +
                            "' --headless --seed 3 --script '" + script.string() + "' --data-dir '" +
                            (dir / "data").string() + "' >'" + out.string() + "' 2>&1";
    const int status = std::system(cmd.c_str());
    const std::string output = readFile(out);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
    EXPECT_NE(output.find("physics: the physics module cannot be loaded ("), std::string::npos) << output;
    EXPECT_NE(output.find(c.reason), std::string::npos) << output;
    EXPECT_NE(output.find("GameManager: physics is unavailable; level 4 is not placed"), std::string::npos) << output;
    // Looked for once in the run, however many levels it starts.
    const std::string line = "physics: the physics module cannot be loaded";
    EXPECT_EQ(output.find(line), output.rfind(line)) << output;
    EXPECT_EQ(storedInt(dir / "data" / "settings.db", "Level"), 3);
    fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(
    MissingOrBroken, PhysicsModuleUnusable,
    ::testing::Values(UnusableModule{"Missing", "getaway_bullet.so", nullptr, "getaway_bullet.so not found at "},
                      UnusableModule{"NotALibrary", "getaway_bullet.so", "not a shared object\n", "getaway_bullet.so: "}),
    [](const auto& info) { return std::string(info.param.name); });
