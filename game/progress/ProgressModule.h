#pragma once
// Stored progress, the player profile and the win screen.
namespace engine {
class Runtime;
}
/// Registers this subsystem's components and button handlers with the runtime.
void installProgress(engine::Runtime& rt);
