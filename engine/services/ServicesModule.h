#pragma once
// The phone services: app events, ads, share, phone bridge.
namespace engine {
class Runtime;
/// Registers this module's components (and its system, if any) with the runtime.
void installServices(Runtime& rt);
}  // namespace engine
