/*
 * Connects the request service to the frame loop; installNet adds the pump only if none exists,
 * and the pump skips a missing service.
 */
#include "engine/net/NetModule.h"

#include "engine/core/Runtime.h"
#include "engine/net/HttpRequests.h"

namespace engine {

void NetPump::onInput(Runtime& rt) {
    if (HttpRequests* requests = rt.findService<HttpRequests>()) requests->deliver(rt.time().frame);
}

void installNet(Runtime& rt) {
    rt.setService(std::make_shared<HttpRequests>(makeHttpTransport()));
    if (!rt.system<NetPump>()) rt.addSystem(std::make_unique<NetPump>());
}

}  // namespace engine
