// The looks-only components of the levels.
#include <map>

#include "engine/graphics/LineRenderer.h"
#include "engine/graphics/MeshRenderer.h"
#include "game/gameplay/LookAtOther.h"
#include "gameplay/GameFixture.h"

namespace gameplay_test {
namespace {

using Cosmetics = GameFixture;

// Crates lie 0.05 apart along z, so 310 of them run from -8 to 7.45. The grey starting colour is
// in none of the candidate lists here, so a crate that was never given a new material can be told
// apart.
Json crate(int i, const Json& materials) {
    return {{"name", "Crate " + std::to_string(i)},
            {"position", {4.5, 0, -8 + 0.05 * i}},
            {"components",
             {{{"type", "MeshRenderer"}, {"mesh", "box"}, {"material", {{"color", "#808080"}}}},
              {{"type", "ChangeMaterial"}, {"materials", materials}}}}};
}

std::string hexOf(const engine::Color& c) {
    char b[16];
    // Adding 0.5 before the cut to int rounds to the nearest step: 0.5 gives 127.5, then 128,
    // printed as 80.
    std::snprintf(b, sizeof b, "#%02x%02x%02x", int(c.r * 255 + 0.5f), int(c.g * 255 + 0.5f), int(c.b * 255 + 0.5f));
    return b;
}

// With 300 crates and three candidates each colour should come up about 100 times. The standard
// deviation is about 8, so the bounds 70 and 130 lie more than three and a half deviations out.
TEST_F(Cosmetics, ChangeMaterialPicksEachCandidateAboutEquallyOften) {
    const Json three = Json::array({{{"color", "#ff0000"}}, {{"color", "#00ff00"}}, {{"color", "#0000ff"}}});
    const Json one = Json::array({{{"color", "#ffff00"}, {"texture", "stripes"}}});
    LevelPlan s;
    for (int i = 0; i < 300; ++i) s.extra.push_back(crate(i, three));
    for (int i = 300; i < 310; ++i) s.extra.push_back(crate(i, one));
    useLevel(s);
    startGame("EASY", 1, true);
    std::map<std::string, int> seen;
    for (int i = 0; i < 310; ++i) {
        const engine::Material& m = rt.find("Crate " + std::to_string(i))->getComponent<engine::MeshRenderer>()->material();
        if (i >= 300) {
            EXPECT_EQ(hexOf(m.color), "#ffff00");
            EXPECT_EQ(m.texture, "stripes");
        } else {
            ++seen[hexOf(m.color)];
        }
    }
    // count() does not insert, whereas the seen[c] lookups below add a zero entry for a colour
    // that never came up, which then fails the lower bound.
    EXPECT_EQ(seen.count("#808080"), 0u);
    for (const char* c : {"#ff0000", "#00ff00", "#0000ff"}) {
        EXPECT_GT(seen[c], 70) << c;
        EXPECT_LT(seen[c], 130) << c;
    }
}

TEST_F(Cosmetics, ChangeMaterialWithoutCandidatesKeepsTheMaterial) {
    LevelPlan s;
    s.extra.push_back(crate(0, Json::array()));
    useLevel(s);
    startGame("EASY", 1, true);
    EXPECT_EQ(hexOf(rt.find("Crate 0")->getComponent<engine::MeshRenderer>()->material().color), "#808080");
    EXPECT_EQ(countErrorsContaining("no materials to choose from"), 1);
}

Json tower() {
    return {{"name", "Tower"}, {"position", {4, 2, 0}}, {"components", {{{"type", "LookAtOther"}}}}};
}

// The dot product of two unit vectors is 1 only when they point the same way; 1e-4 allows about
// 0.8 degrees. The target must differ from the object's position, or there is no direction to
// normalise.
void expectFacing(engine::Object& from, const Vec3& target) {
    const Vec3 want = glm::normalize(target - from.position());
    EXPECT_NEAR(glm::dot(from.forward(), want), 1.0f, 1e-4f);
}

TEST_F(Cosmetics, LookAtOtherKeepsFacingTheStartWhileItMoves) {
    LevelPlan s;
    s.extra.push_back(tower());
    useLevel(s);
    startGame("EASY", 1, true);
    rt.runFrames(1);
    engine::Object* towerObject = rt.find("Tower");
    engine::Object* start = rt.findWithTag("Stay");
    EXPECT_EQ(towerObject->getComponent<LookAtOther>()->target.get(), start);
    expectFacing(*towerObject, start->position());
    for (const Vec3& p : {Vec3(-3, 0, 2), Vec3(2, 0, -7)}) {
        start->setPosition(p);
        rt.runFrames(1);
        expectFacing(*towerObject, p);
    }
}

// The rotation must still be the identity after several frames, and the missing tag is reported
// once, not once a frame.
TEST_F(Cosmetics, LookAtOtherWithoutAStartObjectDoesNothing) {
    LevelPlan s;
    s.withStart = false;
    s.extra.push_back(tower());
    useLevel(s);
    startGame("EASY", 1, true);
    rt.runFrames(3);
    EXPECT_EQ(rt.find("Tower")->rotation(), engine::Quat(1, 0, 0, 0));
    EXPECT_EQ(countErrorsContaining("no object tagged \"Stay\""), 1);
}

TEST_F(Cosmetics, LineMakerTilesByTheLengthAndFlowsFourWidthsASecond) {
    LevelPlan s;
    s.extra.push_back({{"name", "Arrow Line"},
                       {"components",
                        {{{"type", "LineRenderer"}, {"points", {{0, 0, -5}, {0, 0, 3}}}},
                         {{"type", "LineMaker"}, {"newPosition", {3, 4}}}}}});
    useLevel(s);
    startGame("EASY", 1, true);
    // startGame has already run one frame, so this makes 120 frames of 1/60 s.
    rt.runFrames(119);  // 2 s since the scene loaded
    ASSERT_NEAR(rt.time().timeSinceSceneLoad(), 2.0f, 1e-4f);
    const engine::Material& m = rt.find("Arrow Line")->getComponent<engine::LineRenderer>()->material();
    EXPECT_NEAR(m.getTextureOffset("_MainTex").x, 8.0f, 1e-3f);
    EXPECT_EQ(m.getTextureOffset("_MainTex").y, 0.0f);
    // The tiling follows newPosition, whose length is sqrt(3*3 + 4*4) = 5, and not the 8 units
    // between the line's points. The offset above is 2 s at 4 a second, which is 8.
    EXPECT_NEAR(m.getTextureScale("_MainTex").x, 5.0f, 1e-5f);
    EXPECT_EQ(m.getTextureScale("_MainTex").y, 1.0f);
}

}  // namespace
}  // namespace gameplay_test
