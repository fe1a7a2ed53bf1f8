#pragma once
// Analytics sender, ad controller, consent screen, share and rate.
namespace engine {
class Runtime;
}
/// Registers this subsystem's components and button handlers with the runtime.
void installGameServices(engine::Runtime& rt);
