#include "engine/services/ServicesPump.h"

#include "engine/core/Runtime.h"
#include "engine/services/AdSdk.h"
#include "engine/services/AppEventsSdk.h"

namespace engine {

void ServicesPump::onInput(Runtime& rt) {
    if (AppEventsSdk* events = rt.findService<AppEventsSdk>()) events->deliverDue();
    if (AdSdk* ads = rt.findService<AdSdk>()) ads->deliverDue();
}

}  // namespace engine
