#pragma once
// Waypoint paths, spline movers, navigation agents, animators.
namespace engine {
class Runtime;
/// Registers this module's components (and its system, if any) with the runtime.
void installMotion(Runtime& rt);
}  // namespace engine
