/*
 * Stamps events with the player's level and passes them to the app-events service, or parks them
 * until that service is ready. A parked event waits in a routine on the live sender or, when no
 * sender lives, in a class-wide list that the next sender to claim the slot empties. Both ways
 * lead back through sendEvent, so a parked event is stamped again on its way out.
 */
#include "game/services/AnalyticsController.h"

#include "engine/core/Runtime.h"
#include "engine/services/AppEventsSdk.h"
#include "game/progress/SettingsKeys.h"
#include "game/services/AdConsent.h"

engine::Handle<AnalyticsController> AnalyticsController::instance;
bool AnalyticsController::awakeFlag = false;
std::vector<std::pair<std::string, engine::EventParameters>> AnalyticsController::unhosted;

void AnalyticsController::sendEvent(const std::string& eventName, engine::EventParameters* parameters,
                                    const engine::EventParameters* extraParameters) {
    // With no current runtime there are no settings and no service to ask, so the event is
    // dropped, not held.
    if (!engine::Runtime::hasCurrent()) return;
    engine::Runtime& rt = engine::Runtime::current();

    engine::EventParameters fresh;
    engine::EventParameters* map = &fresh;
    if (extraParameters) {
        if (parameters) fresh = *parameters;
        fresh.append(*extraParameters);
    } else if (parameters) {
        map = parameters;
    }
    // A stored level of 4 goes out as 5. Widening to 64 bits before the addition keeps the largest
    // stored int from overflowing.
    map->set("Level", int64_t(rt.settings().getInt(SettingsKeys::kLevel, SettingsKeys::kLevelDefault)) + 1);

    engine::AppEventsSdk& sdk = rt.service<engine::AppEventsSdk>();
    if (!sdk.isInitialized()) {
        hold(eventName, *map);
        return;
    }
    sdk.logAppEvent(eventName, std::nullopt, *map);

    std::string line = "____________" + eventName;
    for (const auto& [key, value] : *map) line += ":" + key + "_" + std::to_string(value);
    rt.log().info(line);
}

void AnalyticsController::hold(const std::string& eventName, engine::EventParameters parameters) {
    AnalyticsController* host = instance.get();
    // A routine cannot run on a switched-off object; such a sender holds nothing.
    if (host && host->object().activeInHierarchy() && !host->object().destroyRequested()) {
        host->startRoutine(host->sendEventWhenReady(eventName, std::move(parameters)));
        return;
    }
    unhosted.emplace_back(eventName, std::move(parameters));
}

// Name and parameters are taken by value because the routine outlives the call that started it;
// references could dangle over the frames it waits.
engine::Routine AnalyticsController::sendEventWhenReady(std::string eventName, engine::EventParameters parameters) {
    bool ready = false;
    while (!ready) {
        ready = runtime().service<engine::AppEventsSdk>().isInitialized();
        co_await engine::NextFrame{};
    }
    sendEvent(eventName, &parameters, nullptr);
}

void AnalyticsController::awake() {
    engine::Runtime& rt = runtime();
    engine::AppEventsSdk& sdk = rt.service<engine::AppEventsSdk>();
    AdConsent::applyToAppEvents(rt);
    if (sdk.isInitialized()) sdk.activateApp();
    else sdk.initialize([&sdk] { sdk.activateApp(); });

    // A later copy has still applied the consent and activated the service above, but it counts no
    // session and adopts no events.
    if (instance) return;
    instance = this;
    engine::Settings& store = rt.settings();
    store.setInt(SettingsKeys::kSessionsCount,
                 store.getInt(SettingsKeys::kSessionsCount, SettingsKeys::kSessionsCountDefault) + 1);
    awakeFlag = true;

    std::vector<std::pair<std::string, engine::EventParameters>> adopted;
    // Emptied by swap before the loop, because sendEvent can hold an event again and append to
    // unhosted, which would invalidate a loop running over it directly.
    adopted.swap(unhosted);
    for (auto& [name, parameters] : adopted) sendEvent(name, &parameters);
}

void AnalyticsController::resetClassState() {
    instance.reset();
    awakeFlag = false;
    unhosted.clear();
}
