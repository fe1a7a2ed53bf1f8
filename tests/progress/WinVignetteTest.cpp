// The win screen shows the escape of the level just won: as many runners as that level's group
// climb into the getaway cars, and the cars drive out of the yard (their positions are traced).
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/App.h"
#include "engine/core/Runtime.h"
#include "game/progress/WinVignette.h"
#include "game/services/AdController.h"
#include "game/services/AnalyticsController.h"

namespace {

using engine::Json;

Json readJson(const std::filesystem::path& p) {
    std::ifstream in(p);
    return Json::parse(in);
}

/// The size of a level's group, read from its file: the children of its "Prisoners".
int groupSize(const std::string& levelFile) {
    const Json level = readJson(std::filesystem::path(GETAWAY_ASSETS_DIR) / levelFile);
    for (const Json& child : level["children"])
        if (child.value("name", "") == "Prisoners") return int(child["children"].size());
    return -1;
}

class WinVignetteTest : public ::testing::Test {
protected:
    std::vector<Json> records;
    std::filesystem::path data;
    engine::Runtime rt;

    void SetUp() override {
        setenv("GETAWAY_AUDIO", "silent", 1);
        AnalyticsController::resetClassState();
        AdController::resetClassState();
        data = std::filesystem::temp_directory_path() / ("getaway-vignette-" + std::to_string(::getpid()));
        std::filesystem::remove_all(data);
        std::filesystem::create_directories(data);
        rt.setAssetsDir(GETAWAY_ASSETS_DIR);
        rt.setDataDir(data.string());
        rt.log().setEcho(false);
        getaway::installModules(rt);
        rt.scenes().addFile("GameWin", "scenes/game_win.json");
        for (const char* other : {"LoadGame", "Menu"}) rt.scenes().addBuilder(other, [](engine::Runtime&) {});
        rt.trace().setSink([this](const Json& r) { records.push_back(r); });
    }
    void TearDown() override {
        rt.trace().setSink({});
        std::filesystem::remove_all(data);
    }

    /// The win screen after a win, with the progress the game stored, run for `seconds`.
    WinVignette* win(const std::string& mode, int storedLevel, double seconds) {
        rt.settings().setString("MODE", mode);
        rt.settings().setInt("Level", storedLevel);
        rt.loadSceneNow("GameWin");
        rt.runSeconds(seconds);
        engine::Object* o = rt.find("Vignette");
        return o ? o->getComponent<WinVignette>() : nullptr;
    }
    std::vector<Json> recordsOf(const std::string& kind) const {
        std::vector<Json> out;
        for (const Json& r : records)
            if (r["kind"] == kind) out.push_back(r);
        return out;
    }
};

struct WonCase {
    const char* mode;
    int storedLevel;  // what the game stores on a win: the index of the next level
    const char* wonLevel;
};

class WinVignetteOfLevel : public WinVignetteTest, public ::testing::WithParamInterface<WonCase> {};

TEST_P(WinVignetteOfLevel, HoldsTheWonLevelsGroupAndTheCarsDriveOutOfTheYard) {
    const WonCase& c = GetParam();
    WinVignette* v = win(c.mode, c.storedLevel, 8.0);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->wonLevel(), c.wonLevel);
    const int group = groupSize(c.wonLevel);
    ASSERT_GT(group, 0);

    // As many runners as the group, each placed as a figure of its own.
    const std::vector<Json> placed = recordsOf("vignette");
    ASSERT_EQ(placed.size(), 1u);
    EXPECT_EQ(placed[0]["runners"], group);
    EXPECT_EQ(placed[0]["level"], c.wonLevel);
    int figures = 0;
    engine::Object* root = rt.find("Vignette");
    for (size_t i = 0; i < root->childCount(); ++i)
        if (root->child(i)->name().rfind("Runner ", 0) == 0) {
            ++figures;
            EXPECT_FALSE(root->child(i)->activeSelf()) << "runner " << root->child(i)->name() << " never got in";
        }
    EXPECT_EQ(figures, group);

    // Every car starts in the yard, is traced outside it later, and has driven out of sight by the end.
    const std::vector<Json> cars = recordsOf("vignette car");
    const int carCount = placed[0]["cars"];
    ASSERT_GE(carCount, 1);
    for (int car = 1; car <= carCount; ++car) {
        std::vector<Json> seen;
        for (const Json& r : cars)
            if (r["car"] == car) seen.push_back(r);
        ASSERT_GE(seen.size(), 3u) << "car " << car;
        EXPECT_TRUE(seen.front()["inYard"].get<bool>()) << "car " << car;
        EXPECT_LT(seen.front()["position"][2].get<float>(), v->fenceZ);
        bool outside = false;
        for (const Json& r : seen) outside = outside || r["position"][2].get<float>() > v->fenceZ;
        EXPECT_TRUE(outside) << "car " << car << " never left the yard";
        EXPECT_FALSE(seen.back()["shown"].get<bool>()) << "car " << car;
        EXPECT_GT(seen.back()["position"][0].get<float>(), WinVignette::kOutOfSightX);
    }
    EXPECT_TRUE(v->finished());
}

INSTANTIATE_TEST_SUITE_P(Wins, WinVignetteOfLevel,
                         ::testing::Values(WonCase{"EASY", 1, "levels/easy/01.json"},   // one runner
                                           WonCase{"EASY", 3, "levels/easy/03.json"},   // two
                                           WonCase{"EASY", 20, "levels/easy/20.json"},  // the set's last
                                           WonCase{"EASY", 57, "levels/easy/20.json"},  // clamped as the game clamps it
                                           WonCase{"HARD", 10, "levels/hard/10.json"},  // five
                                           WonCase{"", 6, "levels/hard/06.json"}));     // no mode plays the hard set

TEST_F(WinVignetteTest, PlaysOnceAndThenStandsStill) {
    WinVignette* v = win("EASY", 3, 8.0);
    ASSERT_NE(v, nullptr);
    ASSERT_TRUE(v->finished());
    const size_t traced = recordsOf("vignette car").size();
    rt.runSeconds(2.0);
    EXPECT_EQ(recordsOf("vignette car").size(), traced);  // nothing moves once the cars are gone
}

TEST(WinVignetteLevels, TheWinScreenListsTheLevelsTheGameScenePlays) {
    const std::filesystem::path scenes = std::filesystem::path(GETAWAY_ASSETS_DIR) / "scenes";
    auto componentOf = [](const Json& scene, const std::string& type) {
        for (const Json& o : scene["objects"])
            for (const Json& c : o.value("components", Json::array()))
                if (c["type"] == type) return c;
        return Json();
    };
    const Json game = componentOf(readJson(scenes / "game.json"), "GameManager");
    const Json win = componentOf(readJson(scenes / "game_win.json"), "WinVignette");
    ASSERT_FALSE(game.is_null());
    ASSERT_FALSE(win.is_null());
    EXPECT_EQ(win["NormalLevels"], game["NormalLevels"]);
    EXPECT_EQ(win["HardLevels"], game["HardLevels"]);
}

}  // namespace
