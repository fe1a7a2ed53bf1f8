/*
 * Reads and writes the player's consent answer, with the settings store as its single source. A
 * change is stored and saved first and only then passed on to the two services.
 */
#include "game/services/AdConsent.h"

#include "engine/core/Runtime.h"
#include "engine/services/AdSdk.h"
#include "engine/services/AppEventsSdk.h"
#include "game/progress/SettingsKeys.h"

namespace AdConsent {

bool personalisedAds(engine::Runtime& rt) {
    return rt.settings().getInt(SettingsKeys::kResultGdprSdk, SettingsKeys::kResultGdprSdkDefault) == 1;
}

void setPersonalisedAds(engine::Runtime& rt, bool agreed) {
    engine::Settings& store = rt.settings();
    store.setInt(SettingsKeys::kResultGdprSdk, agreed ? 1 : 0);
    store.save();
    // A service that has not started takes the stored answer when it does.
    rt.service<engine::AdSdk>().updateConsent(agreed);
    // Reads the answer back from the store, so the setInt() above has to come first.
    applyToAppEvents(rt);
}

void applyToAppEvents(engine::Runtime& rt) {
    rt.service<engine::AppEventsSdk>().setAdvertiserIdCollection(personalisedAds(rt));
}

}  // namespace AdConsent
