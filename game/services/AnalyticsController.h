#pragma once
// The analytics sender: the one way the game logs named events. Every event is stamped with the
// player's 1-based level number ("Level" = stored "Level" + 1) and handed to the app-events
// service, or held until the service is ready.
//
// Event names the game sends through `sendEvent`: "LevelStart", "TutorialEnd", "LevelComplete",
// "LevelGameOver", "Menu", "InterstitialShow", "InterstitialShown", "InterstitialClosed",
// "BannerLoaded", "BannerShown". The win screen logs "level_achieved" itself, straight to the
// service, with "level" only. The daily escape (game/daily) adds "DailyStart", "DailyWin" and
// "DailyLoss", each with "date" (the day played, as YYYYMMDD) and the win with "streak" as well.
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "engine/services/EventParameters.h"

class AnalyticsController : public engine::Component {
public:
    /// Logs `eventName` with "Level" set to the stored level + 1 (replacing a caller's value).
    /// With only `parameters`, that very map is stamped; with both maps, a new map of `parameters`
    /// then `extraParameters`. While the service is not ready the event is held and logged one
    /// frame after the service reports ready, stamped again at that moment. Main thread only.
    static void sendEvent(const std::string& eventName, engine::EventParameters* parameters = nullptr,
                          const engine::EventParameters* extraParameters = nullptr);

    /// Starts (or activates) the app-events service, which may link events to the device's
    /// advertising identity only when the player agreed to personalised ads; the first live
    /// sender claims the slot and counts a session under "SESSIONS_COUNT".
    void awake() override;

    /// Re-sends a held event once the service reports ready; hosted by the live sender.
    engine::Routine sendEventWhenReady(std::string eventName, engine::EventParameters parameters);

    /// The live sender, or null.
    static AnalyticsController* live() { return instance.get(); }
    /// True once a sender has claimed the slot in this run.
    static bool isAwake() { return awakeFlag; }
    /// Events held while no live sender could host them, oldest first.
    static size_t heldWithoutSender() { return unhosted.size(); }

    /// Puts the class-wide state back to its start-of-app values (tests make many runs).
    static void resetClassState();

private:
    static void hold(const std::string& eventName, engine::EventParameters parameters);

    static engine::Handle<AnalyticsController> instance;
    static bool awakeFlag;  // set once a sender has claimed the slot in this run
    // Events sent before the service was ready while no sender lived to hold them; the next
    // sender to claim the slot takes them over.
    static std::vector<std::pair<std::string, engine::EventParameters>> unhosted;
};
