// The analytics sender: every event carries the player's current level number, and an event
// sent before the app-events service is ready is held, never lost.
#include <gtest/gtest.h>

#include <fstream>

#include "services/GameRun.h"

using engine::EventParameters;

namespace {

// One row of the table: `stored` is the zero-based value kept under "Level" and `expectedLevel`
// the number the event has to carry, so a stored 57 is reported as 58.
struct LevelCase {
    int32_t stored;
    const char* event;
    int32_t expectedLevel;
};

}  // namespace

// A new GameRun per row keeps the records apart: "LevelStart" stands in two rows, and in a shared
// run the second would find two records instead of one.
TEST(AnalyticsSend, StampsTheStoredLevelPlusOne) {
    const LevelCase cases[] = {{0, "Menu", 1}, {4, "LevelStart", 5}, {57, "LevelStart", 58}, {19, "LevelComplete", 20}};
    for (const LevelCase& c : cases) {
        GameRun run;
        run.readyEvents();
        run.rt->settings().setInt("Level", c.stored);
        AnalyticsController::sendEvent(c.event);
        auto logged = run.logged(c.event);
        ASSERT_EQ(logged.size(), 1u) << c.event;
        EXPECT_EQ(logged[0].parameters, (EventParameters{{"Level", c.expectedLevel}})) << c.stored;
        EXPECT_FALSE(logged[0].value.has_value());
    }
}

// The line is the event name followed by key_value pairs in the order they entered the map, not
// sorted: "stars" comes before "Level" because the level is added last.
TEST(AnalyticsSend, WritesTheDiagnosticLineInMapOrder) {
    GameRun run;
    run.readyEvents();
    run.rt->settings().setInt("Level", 4);
    AnalyticsController::sendEvent("LevelStart");
    EventParameters mine{{"stars", 2}};
    AnalyticsController::sendEvent("Custom", &mine);
    auto lines = run.logLines();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2], "____________LevelStart:Level_5");
    EXPECT_EQ(lines.back(), "____________Custom:stars_2:Level_5");
}

// Given a single map, the sender writes the level straight into it: 99 gives way to 6 + 1 = 7, and
// a caller that reuses the map finds the 7 there.
TEST(AnalyticsSend, ReplacesTheCallersLevelInTheCallersOwnMap) {
    GameRun run;
    run.readyEvents();
    run.rt->settings().setInt("Level", 6);
    EventParameters mine{{"Level", 99}, {"tries", 3}};
    AnalyticsController::sendEvent("LevelStart", &mine);
    EXPECT_EQ(mine, (EventParameters{{"Level", 7}, {"tries", 3}}));
    EXPECT_EQ(run.logged("LevelStart").at(0).parameters, mine);
}

// With a second map the pairs go into a fresh one, so `first` gets no "Level". Nothing is stored
// in this run, so the level counts from 0 and is sent as 1.
TEST(AnalyticsSend, TwoMapsAreJoinedIntoANewMapAndLeaveTheCallersAlone) {
    GameRun run;
    run.readyEvents();
    EventParameters first{{"a", 1}};
    EventParameters extra{{"b", 2}};
    AnalyticsController::sendEvent("Joined", &first, &extra);
    EXPECT_EQ(first, (EventParameters{{"a", 1}}));
    EXPECT_EQ(run.logged("Joined").at(0).parameters, (EventParameters{{"a", 1}, {"b", 2}, {"Level", 1}}));
}

// The level is read when the event is logged, not when it is sent: 2 is stored at the send, which
// would give 3, but 3 is stored once the service is up, so the record says 4.
TEST(AnalyticsHeld, IsLoggedOneFrameAfterTheServiceIsReadyWithTheLevelOfThatMoment) {
    GameRun run;
    run.spawn<AnalyticsController>("Analytics");  // starts the service: ready 0.5 s from now
    run.rt->settings().setInt("Level", 2);
    AnalyticsController::sendEvent("LevelComplete");
    run.rt->settings().setInt("Level", 3);  // the win advances the level in the same frame
    EXPECT_TRUE(run.logged("LevelComplete").empty());
    EXPECT_TRUE(run.logLines().empty());

    run.rt->runSeconds(1.0);
    auto ready = run.events().recordsOf("initializeComplete");
    ASSERT_EQ(ready.size(), 1u);
    auto logged = run.logged("LevelComplete");
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0].frame, ready[0].frame + 1);
    EXPECT_EQ(logged[0].parameters, (EventParameters{{"Level", 4}}));
    EXPECT_EQ(run.logLines().back(), "____________LevelComplete:Level_4");
}

// Without a sender the event waits in class state, and running frames does not release it, since
// nothing here has started the service. The spawned sender takes it over at once, before the
// service is ready, and it is logged with the level stored by then: 8 + 1 = 9, not 1.
TEST(AnalyticsHeld, AnEventSentWithNoSenderAliveWaitsForTheNextSender) {
    GameRun run;
    run.rt->settings().setInt("Level", 0);
    AnalyticsController::sendEvent("Menu");
    EXPECT_EQ(AnalyticsController::heldWithoutSender(), 1u);
    run.rt->runSeconds(1.0);
    EXPECT_TRUE(run.logged("Menu").empty());

    run.rt->settings().setInt("Level", 8);
    run.spawn<AnalyticsController>("Analytics");
    EXPECT_EQ(AnalyticsController::heldWithoutSender(), 0u);
    run.rt->runSeconds(1.0);
    auto logged = run.logged("Menu");
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0].parameters, (EventParameters{{"Level", 9}}));
}

// readyEvents brings the service up without a sender, so it is readiness that decides here: no
// frame runs between the send and the check.
TEST(AnalyticsHeld, AnEventSentWithNoSenderOnceTheServiceIsReadyIsLoggedAtOnce) {
    GameRun run;
    run.readyEvents();
    AnalyticsController::sendEvent("Menu");
    EXPECT_EQ(run.logged("Menu").size(), 1u);
    EXPECT_EQ(AnalyticsController::heldWithoutSender(), 0u);
}

// A held event ends with the object of the sender that hosts it and does not go back to the queue
// for the next sender, hence the zero count. The destroy comes before the 0.5 s delay is over, and
// the second that follows runs past it.
TEST(AnalyticsHeld, IsDroppedWhenItsHostGoesBeforeTheServiceIsReady) {
    GameRun run;
    auto* sender = run.spawn<AnalyticsController>("Analytics");
    AnalyticsController::sendEvent("LevelStart");
    run.rt->destroy(&sender->object());
    run.rt->runSeconds(1.0);
    EXPECT_TRUE(run.logged("LevelStart").empty());
    EXPECT_EQ(AnalyticsController::heldWithoutSender(), 0u);
}

// Sessions follow the claim, while the service calls follow the component: two senders in one
// scene give one session but two initialize and, once ready, two activateApp calls. The second
// load finds the service up, so activateApp rises to 4 and initialize stays at 2.
TEST(AnalyticsSender, CountsASessionPerClaimOfTheSlot) {
    GameRun run;
    run.rt->scenes().addBuilder("Scene", [](engine::Runtime& rt) {
        rt.createObject("Analytics")->addComponent<AnalyticsController>();
        rt.createObject("Analytics 2")->addComponent<AnalyticsController>();
    });
    run.rt->loadSceneNow("Scene");
    EXPECT_EQ(run.rt->settings().getInt("SESSIONS_COUNT", 0), 1);  // the second one is not counted
    EXPECT_TRUE(AnalyticsController::isAwake());
    EXPECT_EQ(run.events().recordsOf("initialize").size(), 2u);  // both bring up the service

    run.rt->runSeconds(1.0);
    EXPECT_EQ(run.events().recordsOf("activateApp").size(), 2u);

    run.rt->loadSceneNow("Scene");  // the old sender went with its scene: the new one claims again
    EXPECT_EQ(run.rt->settings().getInt("SESSIONS_COUNT", 0), 2);
    EXPECT_EQ(run.events().recordsOf("activateApp").size(), 4u);  // ready now: activated at once
    EXPECT_EQ(run.events().recordsOf("initialize").size(), 2u);
}

TEST(AnalyticsSender, OnlyTheLiveSenderHostsHeldEvents) {
    GameRun run;
    auto* first = run.spawn<AnalyticsController>("Analytics");
    run.spawn<AnalyticsController>("Analytics 2");
    EXPECT_EQ(AnalyticsController::live(), first);
    AnalyticsController::sendEvent("LevelStart");
    // The one routine is the wait for the held event; a count of two would mean both senders had
    // taken it.
    EXPECT_EQ(run.rt->routineCount(), 1u);
}

// The sender's own start-up accounts for the first three lines, so the event is the fourth.
// Reading before the runtime ends shows that a line reaches the file with its call, not at
// shutdown.
TEST(AppEventsFile, EveryCallIsOneFlushedJsonLine) {
    GameRun run;
    run.spawn<AnalyticsController>("Analytics");
    run.rt->runSeconds(1.0);
    AnalyticsController::sendEvent("Menu");
    std::ifstream in(run.dir / "events.jsonl");  // read while the run is still going
    std::vector<engine::Json> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(engine::Json::parse(line));
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0]["call"], "initialize");
    EXPECT_EQ(lines[1]["call"], "initializeComplete");
    EXPECT_EQ(lines[2]["call"], "activateApp");
    EXPECT_EQ(lines[3]["call"], "logAppEvent");
    EXPECT_EQ(lines[3]["name"], "Menu");
    EXPECT_TRUE(lines[3]["value"].is_null());
    EXPECT_EQ(lines[3]["parameters"], (engine::Json{{"Level", 1}}));
    EXPECT_TRUE(lines[3]["time"].is_number());
    EXPECT_TRUE(lines[3]["wallTime"].is_number());
}
