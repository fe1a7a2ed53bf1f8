#pragma once
// Start-up, loading screens, menu and game-over screen.
namespace engine {
class Runtime;
}
/// Registers this subsystem's components and button handlers with the runtime.
void installShell(engine::Runtime& rt);
