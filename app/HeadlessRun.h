#pragma once
// Headless runs: the deterministic clock, no window, no GPU, no sound device.
#include <fstream>
#include <string>

namespace engine {
class Runtime;
}

namespace getaway {
struct Options;

/// Opens the trace file named by --trace (nothing to do when the name is empty); false, with a
/// message, when it cannot be written.
bool openTraceFile(const std::string& path, std::ofstream& out);

/// Runs from `firstScene` for the frames or seconds the options ask (a demo length by default),
/// or as the script drives it; returns the exit code.
int runHeadless(engine::Runtime& rt, const Options& options, const std::string& firstScene);
}  // namespace getaway
