#pragma once
// Audio sources, clips and the global pause.
namespace engine {
class Runtime;
/// Registers this module's components (and its system, if any) with the runtime.
void installAudio(Runtime& rt);
}  // namespace engine
