// Arrival and collision: parking time in zones, obstacle contacts, their sounds and explosions.
#include "engine/audio/AudioSource.h"
#include "engine/graphics/ParticleBurst.h"
#include "game/gameplay/parked.h"
#include "gameplay/GameFixture.h"

namespace gameplay_test {
namespace {

// Plays small levels one fixed step at a time and checks when a runner scores, when a contact
// loses, and which sounds and explosions follow. Each test fills a LevelPlan, hands it to useLevel
// and then calls startGame; the helpers look objects up in the running scene, so they work only
// after that. Tests move objects by setting positions directly, and the next step reports the
// resulting contacts. The counts of sounds and blasts are running totals, so a test compares them
// with the sum so far.
class Arrival : public GameFixture {
protected:
    /// One fixed step per frame, so every frame is one contact report.
    void step() { rt.frame(engine::Time::kFixedStep); }
    // Runners are numbered from 0 here but from 1 in the scene: trigger(0) reads "Prisoner 1". The
    // lookups are not checked for null, so the runner must exist.
    parked* trigger(int runner = 0) {
        return rt.find("Prisoner " + std::to_string(runner + 1))->findChild("Body")->getComponent<parked>();
    }
    engine::Object* runnerObject(int runner = 0) { return rt.find("Prisoner " + std::to_string(runner + 1)); }
    int played(const std::string& clip) {
        int n = 0;
        for (const std::string& c : rt.system<engine::AudioSystem>()->played()) n += c == clip;
        return n;
    }
    // Counts only bursts on root objects; one parented to another object would be missed.
    int blasts() {
        int n = 0;
        for (engine::Object* o : rt.roots()) n += o->getComponent<engine::ParticleBurst>() != nullptr;
        return n;
    }
    /// Steps until the runner scores (at most `limit` steps); returns the steps taken, and the
    /// parking time seen just before and at the scoring step.
    int stepsToScore(int limit, float& before, float& at) {
        // If the limit runs out, the result is -1, `at` stays 0 and `before` holds the time ahead
        // of the last step.
        before = at = 0;
        for (int i = 1; i <= limit; ++i) {
            // Read ahead of the step, since the step may be the one that scores.
            before = trigger()->parkedTime();
            step();
            if (trigger()->isParked()) {
                at = trigger()->parkedTime();
                return i;
            }
        }
        return -1;
    }
};

TEST_F(Arrival, ARunnerScoresAtTheFirstStepPastTheNecessaryTimeNotAtTheStepThatReachesIt) {
    LevelPlan s;
    s.runners = {{0, 0, 4}};
    useLevel(s);
    startGame("EASY", 1, true);
    float before = 0, at = 0;
    ASSERT_EQ(trigger()->parkedTime(), 0.0f);
    const int steps = stepsToScore(100, before, at);
    // A step adds 0.02 s: 50 steps make 1.00, which is not yet past the limit, and the 51st makes
    // 1.02.
    EXPECT_EQ(steps, 51);
    EXPECT_NEAR(before, 1.0f, 1e-5f);
    EXPECT_LE(before, 1.0f);
    EXPECT_NEAR(at, 1.02f, 1e-5f);
    EXPECT_EQ(gm()->score(), 1);
    EXPECT_EQ(played("park"), 1);
}

TEST_F(Arrival, ATimeThatExactlyReachesTheNecessaryTimeDoesNotScoreYet) {
    LevelPlan s;
    s.runners = {{0, 0, 4}};
    useLevel(s);
    startGame("EASY", 1, true);
    // A necessary time the steps' sum reaches exactly: ten steps of float parking time.
    float tenSteps = 0.0f;
    // Added up step by step, as the parking time is; 10 * 0.02f could round differently and break
    // the exact comparison below.
    for (int i = 0; i < 10; ++i) tenSteps += float(engine::Time::kFixedStep);
    ASSERT_EQ(trigger()->parkedTime(), 0.0f);
    trigger()->necessaryTime = tenSteps;
    float before = 0, at = 0;
    EXPECT_EQ(stepsToScore(100, before, at), 11);
    EXPECT_EQ(before, tenSteps) << "equal is not past";
}

TEST_F(Arrival, TimeInZonesAddsUpOverSeparateVisits) {
    LevelPlan s;
    s.runners = {{0, 0, 4}};
    useLevel(s);
    startGame("EASY", 1, true);
    for (int i = 0; i < 30; ++i) step();
    EXPECT_NEAR(trigger()->parkedTime(), 0.6f, 1e-5f);
    // Out of the zone for 20 steps, which must neither add time nor clear it.
    runnerObject()->setPosition({3, 0, -2});
    for (int i = 0; i < 20; ++i) step();
    EXPECT_NEAR(trigger()->parkedTime(), 0.6f, 1e-5f);  // leaving resets nothing
    EXPECT_FALSE(trigger()->isParked());
    runnerObject()->setPosition({0, 0, 4});
    float before = 0, at = 0;
    // From 0.6, 20 steps reach only 1.00; the 21st passes it.
    EXPECT_EQ(stepsToScore(100, before, at), 21);
    EXPECT_NEAR(at, 1.02f, 1e-5f);
}

TEST_F(Arrival, TwoOverlappingZonesCountTwice) {
    LevelPlan s;
    s.runners = {{0, 0, 4}};
    s.zones = {{{0, 0, 4}, {2, 0.3f, 2}}, {{0.3f, 0, 4}, {2, 0.3f, 2}}};
    useLevel(s);
    startGame("EASY", 1, true);
    step();
    EXPECT_NEAR(trigger()->parkedTime(), 0.04f, 1e-6f);
    float before = 0, at = 0;
    // Two zones add 0.04 a step, so 25 steps in all make 1.00 and the 26th makes 1.04.
    EXPECT_EQ(stepsToScore(100, before, at), 25);  // 26 steps in all
    EXPECT_EQ(gm()->score(), 1);
}

TEST_F(Arrival, ARunnerScoresOnceHoweverLongItStays) {
    LevelPlan s;
    // The second runner stands away from the zone, so the score can only come from the first.
    s.runners = {{0, 0, 4}, {-3, 0, -7.3f}};
    useLevel(s);
    startGame("EASY", 1, true);
    for (int i = 0; i < 300; ++i) step();
    EXPECT_EQ(gm()->score(), 1);
    EXPECT_EQ(played("park"), 1);
    EXPECT_NEAR(trigger()->parkedTime(), 1.02f, 1e-5f);  // not counted once parked
}

TEST_F(Arrival, EveryObstacleContactLosesWithAnExplosionAndACrashParkedOrNot) {
    LevelPlan s;
    s.runners = {{0, 0, 4}};
    s.obstacles = {{{4, 0, -2}, {0.5f, 1, 0.5f}}};
    useLevel(s);
    startGame("EASY", 1, true);
    // 60 steps are more than the 51 needed, so the runner is already parked when the wall arrives.
    for (int i = 0; i < 60; ++i) step();
    ASSERT_TRUE(trigger()->isParked());

    engine::Object* wall = rt.find("Wall 1");
    for (int contact = 1; contact <= 2; ++contact) {
        // The wall stays for two steps yet counts as one contact; moving it away lets the next
        // pass begin a new one, even after the level has ended.
        wall->setPosition({0, 0, 4});
        step();
        step();
        wall->setPosition({4, 0, -2});
        step();
        EXPECT_EQ(played("crash"), contact);
        EXPECT_EQ(blasts(), contact);
    }
    EXPECT_TRUE(gm()->levelEnded());
    engine::Object* blast = nullptr;
    // Keeps the last burst found; both contacts happened at the same spot, so either would do.
    for (engine::Object* o : rt.roots())
        if (o->getComponent<engine::ParticleBurst>()) blast = o;
    ASSERT_NE(blast, nullptr);
    EXPECT_NEAR(glm::distance(blast->position(), trigger()->object().position()), 0.0f, 1e-4f);
    EXPECT_EQ(blast->rotation(), engine::Quat(1, 0, 0, 0));
}

TEST_F(Arrival, AStandingRunnerHitByAMovingObstacleLoses) {
    LevelPlan s;
    s.obstacles = {{{4, 0, -7.3f}, {0.5f, 1, 0.5f}}};
    useLevel(s);
    startGame("EASY", 1, true);
    engine::Object* wall = rt.find("Wall 1");
    // At 0.2 a step from x = 4 the wall passes x = 0 after 20 steps, and 40 would take it to -4.
    for (int i = 0; i < 40 && !gm()->levelEnded(); ++i) {
        wall->setPosition(wall->position() + Vec3(-0.2f, 0, 0));
        step();
    }
    EXPECT_TRUE(gm()->levelEnded());
    EXPECT_TRUE(rt.find("RedAlert") != nullptr);
}

TEST_F(Arrival, WithoutTheAudioObjectsTheSoundsAreSkippedAndReportedOnce) {
    const auto file = assets / "scenes" / "game.json";
    Json scene = Json::parse(std::ifstream(file));
    Json kept = Json::array();
    for (const Json& o : scene["objects"])
        if (o.value("name", "") != "AudioManager" && o.value("name", "") != "AudioManager2") kept.push_back(o);
    scene["objects"] = kept;
    // Must be written before startGame loads the scene; the temporary stream closes at the end of
    // this statement, so the file is complete by then.
    std::ofstream(file) << scene.dump(1);

    LevelPlan s;
    s.runners = {{0, 0, 4}, {0.5f, 0, 4}};
    s.obstacles = {{{4, 0, -2}, {0.5f, 1, 0.5f}}};
    useLevel(s);
    startGame("EASY", 1, true);
    EXPECT_EQ(countErrorsContaining("no object \"AudioManager\""), 1);
    EXPECT_EQ(countErrorsContaining("no object \"AudioManager2\""), 1);
    for (int i = 0; i < 60; ++i) step();
    // Both runners score and the wall still ends the level, so neither outcome depends on the
    // sound objects.
    EXPECT_EQ(gm()->score(), 2);
    rt.find("Wall 1")->setPosition({0, 0, 4});
    step();
    EXPECT_TRUE(gm()->levelEnded());
    EXPECT_EQ(played("crash"), 0);
    EXPECT_EQ(played("park"), 0);
}

}  // namespace
}  // namespace gameplay_test
