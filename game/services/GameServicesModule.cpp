/*
 * Registers the service components with the runtime: analytics and ads through helpers here,
 * consent and sharing through a module of their own. The helpers need only the registry, while
 * installConsentAndShare is given the whole runtime and fetches the same registry from it.
 */
#include "game/services/GameServicesModule.h"

#include "engine/core/Runtime.h"
#include "game/services/AdController.h"
#include "game/services/AdsManager.h"
#include "game/services/AnalyticsController.h"
#include "game/services/ConsentAndShareModule.h"

namespace {

// The sender gets no button handlers; game code reaches it through its static sendEvent.
void installAnalytics(engine::ComponentRegistry& r) { r.add<AnalyticsController>("AnalyticsController"); }

void installAds(engine::ComponentRegistry& r) {
    r.add<AdController>("AdController");
    r.handler<AdController>("AdController", "showBanner", &AdController::showBanner);
    r.handler<AdController>("AdController", "hideBanner", &AdController::hideBanner);
    r.add<AdsManager>("AdsManager");
    r.handler<AdsManager>("AdsManager", "ShowInterstitialAd_FinishedGame", &AdsManager::ShowInterstitialAd_FinishedGame);
}

}  // namespace

void installGameServices(engine::Runtime& rt) {
    engine::ComponentRegistry& r = rt.registry();
    installAnalytics(r);
    installAds(r);
    installConsentAndShare(rt);
}
