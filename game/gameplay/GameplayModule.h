#pragma once
// The level: controller, path drawing, runners, arrival, cosmetics.
namespace engine {
class Runtime;
}
/// Registers this subsystem's components and button handlers with the runtime.
void installGameplay(engine::Runtime& rt);
