/*
 * Builds level files from a small plan, plays them in a real runtime and lets a test ask what
 * happened. A test writes its levels first, then loads the scene with startGame, moves the finger
 * through press, moveTo and release, and lets time pass with the runtime's run calls. Meanwhile
 * the trace sink appends what the runtime reports to one list of records, which most of the
 * counting helpers search afterwards. Levels have to be written before the scene loads, because
 * the game reads them from the scratch folder.
 */
#pragma once
// A game scene to play in tests: every module installed, an in-memory store, the shipped "Game"
// scene and templates copied into a scratch assets folder, and level files written by the test.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/App.h"
#include "engine/core/Runtime.h"
#include "engine/graphics/Camera.h"
#include "engine/services/AppEventsSdk.h"
#include "game/gameplay/GameManager.h"
#include "game/gameplay/PathCreator.h"
#include "game/services/AdController.h"
#include "game/services/AnalyticsController.h"

namespace gameplay_test {

using engine::Json;
using engine::Vec3;

/// What a test level holds; every position is on the ground plane of the playfield.
struct LevelPlan {
    bool withStart = true;
    // The start pad is 1.6 deep, so it covers z from -6.8 to -5.2. The default runner at -7.3 has
    // a radius of 0.3 and ends at -7.0, just behind the pad.
    Vec3 start{0, 0, -6};
    std::vector<Vec3> runners{{0, 0, -7.3f}};
    float runnerSpeed = 6.0f;
    // Passed to the parked component of each runner; tests that wait for a runner to park allow
    // somewhat more than this second.
    float necessaryTime = 1.0f;
    struct Box {
        Vec3 position;
        Vec3 size;
    };
    // The default bay covers x from -1 to 1 and z from 3 to 5.
    std::vector<Box> zones{{{0, 0, 4}, {2, 0.3f, 2}}};
    std::vector<Box> obstacles;
    Json extra = Json::array();  ///< more top-level children of the level
};

// The collider's centre is raised by half its height, so that the box stands on its position
// instead of being sunk into it: a bay 0.3 high gets its centre at 0.15.
inline Json box(const std::string& name, const std::string& tag, const LevelPlan::Box& b, bool trigger,
                const char* body = "static") {
    return Json{{"name", name},
                {"tag", tag},
                {"position", {b.position.x, b.position.y, b.position.z}},
                {"components",
                 {{{"type", "BoxCollider"},
                   {"size", {b.size.x, b.size.y, b.size.z}},
                   {"center", {0, b.size.y / 2, 0}},
                   {"trigger", trigger},
                   {"body", body}}}}};
}

// Turns a plan into the JSON of a level: the start pad if wanted, the runner group, the bays, the
// walls and then the extra children. Names are numbered from 1, and tests look objects up by them,
// such as "Wall 1" or "Prisoner 1".
inline Json levelJson(const std::string& name, const LevelPlan& s) {
    Json children = Json::array();
    if (s.withStart) children.push_back(box("Start", "Stay", {s.start, {1.6f, 0.1f, 1.6f}}, true));
    Json runners = Json::array();
    for (size_t i = 0; i < s.runners.size(); ++i) {
        const Vec3& p = s.runners[i];
        Json kids = Json::array();
        // Only the first runner has a hint, and it comes before the body. The body is therefore
        // child 1 of the first runner but child 0 of the others, which matters to a test that
        // edits this JSON by index.
        if (i == 0) kids.push_back({{"name", "Hint"}, {"active", false}});
        kids.push_back({{"name", "Body"},
                        {"components",
                         {{{"type", "CapsuleCollider"}, {"radius", 0.3}, {"height", 1.6}, {"center", {0, 0.8, 0}},
                           {"trigger", true}, {"body", "kinematic"}},
                          {{"type", "parked"}, {"necessaryTime", s.necessaryTime}, {"blast", "templates/blast.json"}}}}});
        runners.push_back({{"name", "Prisoner " + std::to_string(i + 1)},
                           {"position", {p.x, p.y, p.z}},
                           {"components",
                            {{{"type", "SplineMover"}, {"speed", s.runnerSpeed}, {"end", "stop"}},
                             {{"type", "Animator"}, {"parameters", {{"MoveSpeed", 0}}}}}},
                           {"children", kids}});
    }
    children.push_back({{"name", "Prisoners"}, {"components", {{{"type", "PrisonerControl"}}}}, {"children", runners}});
    for (size_t i = 0; i < s.zones.size(); ++i) children.push_back(box("Bay " + std::to_string(i + 1), "park", s.zones[i], true));
    for (size_t i = 0; i < s.obstacles.size(); ++i)
        children.push_back(box("Wall " + std::to_string(i + 1), "Obstacle", s.obstacles[i], false, "kinematic"));
    for (const Json& e : s.extra) children.push_back(e);
    return Json{{"name", name}, {"children", children}};
}

class GameFixture : public ::testing::Test {
protected:
    // Declared before the runtime, so that they outlive what the runtime reports as it closes.
    std::vector<Json> records;
    std::filesystem::path assets;
    engine::Runtime rt;

    // Prepares the scratch folder before the runtime is pointed at it, and registers the scenes
    // before any is loaded. The sink is set before the events service starts, so records from that
    // second are in the list too and come before the game scene's.
    void SetUp() override {
        namespace fs = std::filesystem;
        setenv("GETAWAY_AUDIO", "silent", 1);
        // These two classes keep state outside their objects, which would otherwise carry over
        // from an earlier test in the same process.
        AnalyticsController::resetClassState();
        AdController::resetClassState();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string id = std::string(info->test_suite_name()) + "." + info->name();
        // Names of parameterised tests contain slashes, which would turn one folder name into
        // nested folders.
        for (char& c : id)
            if (c == '/') c = '_';
        // The process id keeps test programs that run at the same time apart, and the test's name
        // keeps the tests of one process apart. Leftovers under the same name are removed first.
        assets = fs::temp_directory_path() / ("getaway-gameplay-" + std::to_string(::getpid())) / id;
        fs::remove_all(assets);
        fs::create_directories(assets / "scenes");
        fs::create_directories(assets / "levels" / "easy");
        fs::create_directories(assets / "levels" / "hard");
        const fs::path shipped = GETAWAY_ASSETS_DIR;
        fs::copy(shipped / "scenes" / "game.json", assets / "scenes" / "game.json");
        fs::copy(shipped / "templates", assets / "templates", fs::copy_options::recursive);
        fs::copy(shipped / "locale", assets / "locale", fs::copy_options::recursive);
        fs::copy(shipped / "music", assets / "music", fs::copy_options::recursive);
        if (fs::exists(shipped / "config")) fs::copy(shipped / "config", assets / "config", fs::copy_options::recursive);
        rt.setAssetsDir(assets.string());
        rt.log().setEcho(false);

        getaway::installModules(rt);
        rt.scenes().addFile("Game", "scenes/game.json");
        // The neighbouring scenes are empty. A test only needs to see that the switch took place
        // and when, so their content need not load.
        for (const char* other : {"GameWin", "GameOver", "LoadGame", "Menu"}) rt.scenes().addBuilder(other, [](engine::Runtime&) {});
        rt.trace().setSink([this](const Json& r) { records.push_back(r); });

        // The events service is ready before the game scene, as it is after the splash.
        rt.service<engine::AppEventsSdk>().initialize([] {});
        rt.runSeconds(1.0);
    }

    void TearDown() override {
        // The sink holds a pointer to this fixture, so it is taken out before the clean-up and
        // nothing more is recorded.
        rt.trace().setSink({});
        std::filesystem::remove_all(assets);
    }

    /// Writes `plan` as every level of both sets ("Level E01".."Level E20", "Level H01"..).
    void useLevel(const LevelPlan& plan) {
        // Both sets get 20 files that differ only in the level's name, so a test can tell by name
        // which level was placed.
        for (int i = 1; i <= 20; ++i) {
            writeLevel("easy", i, levelJson(levelName('E', i), plan));
            writeLevel("hard", i, levelJson(levelName('H', i), plan));
        }
    }
    // Pads the number to two digits: 'E' and 3 give "Level E03".
    static std::string levelName(char set, int i) {
        char b[32];
        std::snprintf(b, sizeof b, "Level %c%02d", set, i);
        return b;
    }
    void writeLevel(const std::string& set, int number, const Json& level) { writeFile(levelFile(set, number), level.dump(1)); }
    // Replaces a file that is already there, so a test can call useLevel and then overwrite a
    // single level. The folder must exist; SetUp creates those of both level sets.
    void writeFile(const std::string& relative, const std::string& text) {
        std::ofstream(assets / relative) << text;
    }
    // Gives a path relative to the assets folder, such as "levels/easy/01.json". Error lines name
    // a level file in the same form.
    static std::string levelFile(const std::string& set, int number) {
        char b[64];
        std::snprintf(b, sizeof b, "levels/%s/%02d.json", set.c_str(), number);
        return b;
    }

    /// Loads the game scene and runs its first frame (the start steps).
    void startGame(const std::string& mode = "EASY", int level = -1, bool storeLevel = false) {
        rt.settings().setString("MODE", mode);
        if (storeLevel) rt.settings().setInt("Level", level);
        rt.loadSceneNow("Game");
        sceneStart = rt.time().time;
        // Taken after the settings were written and the scene loaded, so the test's own write of
        // "Level" is not counted by countLevelWrites.
        firstGameRecord = records.size();
        rt.runFrames(1);
    }
    double sceneStart = 0.0;
    size_t firstGameRecord = 0;  ///< records before this one came before the scene

    GameManager* gm() { return GameManager::instance.get(); }
    PathCreator* builder() { return PathCreator::instance.get(); }

    // --- the finger, at world points ------------------------------------------------------
    engine::Vec2 screenOf(const Vec3& world) {
        engine::Camera* cam = engine::Camera::main(rt);
        EXPECT_NE(cam, nullptr);
        const Vec3 s = cam->worldToScreenPoint(world);
        return {s.x, s.y};
    }
    // Each finger event gets a frame of its own, so that the game sees press, moves and release
    // one after another.
    void press(const Vec3& world) {
        rt.input().queue({engine::PointerEvent::Kind::Press, screenOf(world)});
        rt.runFrames(1);
    }
    void moveTo(const Vec3& world) {
        rt.input().queue({engine::PointerEvent::Kind::Move, screenOf(world)});
        rt.runFrames(1);
    }
    void release() {
        // Lifts the finger where it last was, so the release adds no movement.
        rt.input().queue({engine::PointerEvent::Kind::Release, rt.input().pointerPosition()});
        rt.runFrames(1);
    }
    /// A press at `from`, a drag in steps of `step` world units to `to`, and the release.
    void drawLine(const Vec3& from, const Vec3& to, float step = 0.1f) {
        press(from);
        const float length = glm::distance(from, to);
        // Rounding down makes the steps at least as long as asked: a length of 1 with a step of
        // 0.3 gives 3 moves of a third each, and the last one ends on the target. A line shorter
        // than one step has no moves and is just a press and release at its beginning.
        const int n = int(length / step);
        for (int i = 1; i <= n; ++i) moveTo(from + (to - from) * (float(i) / float(n)));
        release();
    }
    /// A press anywhere that gameplay sees (off every button), then its release.
    void tapScreen() {
        press({3.5f, 0, 0});
        release();
    }

    // --- what happened ----------------------------------------------------------------------
    std::vector<Json> recordsOf(const std::string& kind) const {
        std::vector<Json> r;
        for (const Json& j : records)
            if (j["kind"] == kind) r.push_back(j);
        return r;
    }
    // Asks the events service for its own records rather than the trace, and counts from the
    // beginning of the test, across scene loads.
    int countEvents(const std::string& name) {
        int n = 0;
        for (const auto& r : rt.service<engine::AppEventsSdk>().recordsOf("logAppEvent"))
            if (r.name == name) ++n;
        return n;
    }
    // The whole line must match, while countErrorsContaining accepts a part of it. The kind is
    // tested first, so "line" is looked up only in log records.
    int countLog(const std::string& line) const {
        int n = 0;
        for (const Json& j : records)
            if (j["kind"] == "log" && j["line"] == line) ++n;
        return n;
    }
    int countErrorsContaining(const std::string& part) const {
        int n = 0;
        for (const Json& j : records)
            if (j["kind"] == "error" && j["line"].get<std::string>().find(part) != std::string::npos) ++n;
        return n;
    }
    /// Writes of "Level" since the game scene was loaded.
    int countLevelWrites() const {
        int n = 0;
        for (size_t i = firstGameRecord; i < records.size(); ++i)
            if (records[i]["kind"] == "settings_write" && records[i]["key"] == "Level") ++n;
        return n;
    }
    /// Game times at which the scene was replaced by `name`.
    std::vector<double> switchesTo(const std::string& name) const {
        std::vector<double> t;
        for (const Json& j : records)
            if (j["kind"] == "scene" && j["scene"] == name) t.push_back(j["t"].get<double>());
        return t;
    }
    /// Game time of the first "show" or "hide" of an object, or -1.
    double firstShown(const std::string& object, bool shown = true) const {
        for (const Json& j : records)
            if (j["kind"] == (shown ? "show" : "hide") && j["object"] == object) return j["t"].get<double>();
        return -1.0;
    }
};

}  // namespace gameplay_test
