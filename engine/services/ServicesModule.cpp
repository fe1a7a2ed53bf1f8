/*
 * Builds the service objects, binds each to the runtime with `attach` before registering it, and
 * adds the pump that drives them.
 */
#include "engine/services/ServicesModule.h"

#include "engine/core/Runtime.h"
#include "engine/services/AdSdk.h"
#include "engine/services/AppEventsSdk.h"
#include "engine/services/BuildConfig.h"
#include "engine/services/PhoneBridge.h"
#include "engine/services/ServicesPump.h"
#include "engine/services/ShareService.h"

namespace engine {

void installServices(Runtime& rt) {
    // Fresh objects each time, so a runtime never inherits another run's service state.
    auto events = std::make_shared<AppEventsSdk>();
    events->attach(rt);
    rt.setService(events);
    auto ads = std::make_shared<AdSdk>();
    ads->attach(rt);
    rt.setService(ads);
    auto share = std::make_shared<ShareService>();
    share->attach(rt);
    rt.setService(share);
    auto bridge = std::make_shared<PhoneBridge>();
    bridge->attach(rt);
    rt.setService(bridge);
    auto config = std::make_shared<BuildConfig>();
    config->attach(rt);
    rt.setService(config);
    // The pump is added once even when services are installed again, since a second one would run
    // delivery twice a frame; it looks services up on each call and so finds the new objects.
    if (!rt.system<ServicesPump>()) rt.addSystem(std::make_unique<ServicesPump>());
}

}  // namespace engine
