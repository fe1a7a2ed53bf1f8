#pragma once
// Canvas widgets, the recycling list and tweens.
namespace engine {
class Runtime;
/// Registers this module's components (and its system, if any) with the runtime.
void installUi(Runtime& rt);
}  // namespace engine
