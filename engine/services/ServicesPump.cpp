/*
 * Runs the due work of the events and ads services at the input step and reports the earliest time
 * either needs again; a service that is not registered is skipped.
 */
#include "engine/services/ServicesPump.h"

#include <algorithm>

#include "engine/core/Runtime.h"
#include "engine/services/AdSdk.h"
#include "engine/services/AppEventsSdk.h"

namespace engine {

void ServicesPump::onInput(Runtime& rt) {
    if (AppEventsSdk* events = rt.findService<AppEventsSdk>()) events->deliverDue();
    if (AdSdk* ads = rt.findService<AdSdk>()) ads->deliverDue();
}

double ServicesPump::nextDeadline(const Runtime& rt) const {
    // Stays the answer when neither service gives an earlier time.
    double due = kNever;
    if (const AppEventsSdk* events = rt.findService<AppEventsSdk>()) due = std::min(due, events->nextDueAt());
    if (const AdSdk* ads = rt.findService<AdSdk>()) due = std::min(due, ads->nextDueAt());
    return due;
}

}  // namespace engine
