// A chapter's theme reaches the scene: its light, its land and its props, and a theme field that
// nothing reads (a misspelt key) is reported rather than silently dropped.
#include <filesystem>

#include "engine/assets/ModelRenderer.h"
#include "engine/core/HierarchyBuilder.h"
#include "engine/graphics/MeshRenderer.h"
#include "game/gameplay/ChapterTheme.h"
#include "game/gameplay/YardScenery.h"
#include "gameplay/GameFixture.h"

namespace gameplay_test {
namespace {

using ChapterThemes = GameFixture;

/// A level with a yard for the scenery to lay land around, and the given theme fields.
LevelPlan themedLevel(const Json& themeFields) {
    LevelPlan plan;
    plan.extra.push_back(Json{{"name", "Yard"},
                              {"children",
                               {{{"name", "Ground"},
                                 {"scale", {1.2, 1, 1.8}},
                                 {"components", {{{"type", "MeshRenderer"}, {"mesh", "plane"}}}}}}}});
    Json theme = themeFields;
    theme["type"] = "ChapterTheme";
    plan.extra.push_back(Json{{"name", "Theme"}, {"components", Json::array({theme})}});
    return plan;
}

struct Scene {
    engine::Lighting lighting;
    engine::Color land;
    int props = 0;
    /// The first leafy prop's leaves.
    engine::Color leaves{0.0f};
};

void expectColour(const engine::Vec3& c, const char* hex) {
    engine::Color want;
    ASSERT_TRUE(engine::parseHexColor(hex, want));
    EXPECT_NEAR(c.x, want.r, 1e-3f);
    EXPECT_NEAR(c.y, want.g, 1e-3f);
    EXPECT_NEAR(c.z, want.b, 1e-3f);
}

TEST_F(ChapterThemes, ANightThemesLightLandAndPropsReachTheSceneAndDifferFromDays) {
    // The props' models, so that their colours can be looked at.
    std::filesystem::copy(std::filesystem::path(GETAWAY_ASSETS_DIR) / "models", assets / "models",
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::skip_existing);
    // Each theme is a level of its own, all written before the first is played (the game reads
    // its levels' files once a session).
    const Json dayTheme = Json{{"sky", "#8fc8ee"}, {"land", "#6a8f4e"}, {"lamps", false}};
    const Json nightTheme = Json{{"sky", "#141c2c"},
                                 {"land", "#1f2e2a"},
                                 {"sun", "#8c96ac"},
                                 {"sunDirection", {0, 2, 0}},
                                 {"skyLight", "#3e4c6c"},
                                 {"groundLight", "#2a2a36"},
                                 {"haze", {30, 90}},
                                 {"density", 0.35},
                                 {"propColors", {{"Leaves", "#1e3a30"}}},
                                 {"lamps", true}};
    useLevel(themedLevel(dayTheme));
    writeLevel("easy", 2, levelJson(levelName('E', 2), themedLevel(nightTheme)));
    auto play = [this](int level) {
        startGame("EASY", level, true);
        rt.runFrames(2);
        Scene s;
        const engine::Camera* cam = engine::Camera::main(rt);
        const engine::Object* land = rt.find(ChapterTheme::kLandObject);
        const auto* scenery = rt.findComponent<YardScenery>();
        EXPECT_TRUE(cam && land && scenery);
        if (!cam || !land || !scenery) return s;
        s.lighting = cam->lighting;
        s.land = land->getComponent<engine::MeshRenderer>()->material().color;
        s.props = scenery->placedCount();
        for (const engine::Object* prop : scenery->object().children())
            if (auto* mr = prop->getComponent<engine::ModelRenderer>())
                if (const engine::Material* m = mr->materialNamed("Leaves")) {
                    s.leaves = m->color;
                    break;
                }
        return s;
    };
    const Scene day = play(0);
    const Scene night = play(1);
    ASSERT_FALSE(HasFailure());

    // Day keeps the renderer's own light; night brings its floodlight from straight above.
    const engine::Lighting standard;
    EXPECT_EQ(day.lighting.light, standard.light);
    EXPECT_EQ(day.lighting.towardsLight, standard.towardsLight);
    expectColour(night.lighting.light, "#8c96ac");
    expectColour(night.lighting.skyAmbient, "#3e4c6c");
    expectColour(night.lighting.groundAmbient, "#2a2a36");
    EXPECT_NEAR(night.lighting.towardsLight.y, 1.0f, 1e-5f) << "the direction is normalised";
    EXPECT_FLOAT_EQ(night.lighting.hazeStart, 30.0f);
    EXPECT_FLOAT_EQ(night.lighting.hazeEnd, 90.0f);

    expectColour(engine::Vec3(day.land), "#6a8f4e");
    expectColour(engine::Vec3(night.land), "#1f2e2a");

    expectColour(engine::Vec3(night.leaves), "#1e3a30");
    EXPECT_GT(day.leaves.g, night.leaves.g + 0.2f) << "day's props keep their model's green";

    // Half the density thins the land well below day's count even with the lamps added.
    EXPECT_GT(day.props, 0);
    EXPECT_LT(night.props, day.props * 3 / 4);
}

TEST_F(ChapterThemes, AFieldNoPartReadsOrAValueOutOfShapeIsReported) {
    const struct {
        const char* fields;
        const char* named;
    } cases[] = {
        {R"("sky": "#102030", "fog": "#ffffff")", "'fog'"},
        {R"("sunDirection": [0, -1, 0])", "'sunDirection'"},
        {R"("haze": [60, 20])", "'haze'"},
        {R"("density": 1.5)", "'density'"},
        {R"("propColors": {"Leaves": 3})", "'propColors'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fields);
        records.clear();
        const Json theme = Json::parse(std::string(R"({"name": "Theme", "components": [{"type": "ChapterTheme", )") +
                                       c.fields + "}]}");
        engine::LoadContext ctx(rt, "test level", nullptr);
        engine::Object* o = engine::buildObject(ctx, theme, nullptr);
        ASSERT_NE(o, nullptr);
        const auto* t = o->getComponent<ChapterTheme>();
        ASSERT_NE(t, nullptr);
        EXPECT_FALSE(t->hasLighting) << "a refused value leaves the light as it was";
        bool reported = false;
        for (const Json& r : recordsOf("error")) reported |= r["line"].get<std::string>().find(c.named) != std::string::npos;
        EXPECT_TRUE(reported) << "no error names " << c.named;
    }
}

}  // namespace
}  // namespace gameplay_test
