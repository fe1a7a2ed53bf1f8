#pragma once
// Cameras, mesh renderers, materials, lines and particles (no GPU needed).
namespace engine {
class Runtime;
/// Registers this module's components (and its system, if any) with the runtime.
void installGraphics(Runtime& rt);
}  // namespace engine
