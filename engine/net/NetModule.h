#pragma once
// Requests over the network: the `HttpRequests` service of a runtime and the pump that hands
// their replies to the main thread.
#include "engine/core/System.h"

namespace engine {

class Runtime;

/// Delivers due replies at the start of each frame (after input, before start steps), where the
/// phone services deliver theirs.
class NetPump : public System {
public:
    void onInput(Runtime& rt) override;
};

/// Makes the runtime's `HttpRequests` over the desktop transport and adds the pump.
void installNet(Runtime& rt);

}  // namespace engine
