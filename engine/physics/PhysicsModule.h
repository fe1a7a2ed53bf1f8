#pragma once
// Colliders, triggers and rays.
namespace engine {
class Runtime;
/// Registers this module's components (and its system, if any) with the runtime.
void installPhysics(Runtime& rt);
}  // namespace engine
