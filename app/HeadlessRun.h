#pragma once
// Headless runs: the deterministic clock, no window, no GPU, no sound device.
#include <string>

namespace engine {
class Runtime;
}

namespace getaway {
struct Options;

/// Runs from `firstScene` for the frames or seconds the options ask (a demo length by default),
/// or as the script drives it; returns the exit code.
int runHeadless(engine::Runtime& rt, const Options& options, const std::string& firstScene);
}  // namespace getaway
