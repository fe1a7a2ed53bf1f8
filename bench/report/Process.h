#pragma once
// Runs a program as a child process and watches it: every line it prints, stamped with the
// milliseconds since it was started, its exit status and its peak resident memory.
#include <string>
#include <vector>

namespace bench {

struct StampedLine {
    double ms = 0;  ///< since the child was started (just before fork)
    std::string text;
};

struct ChildRun {
    bool started = false;
    bool timedOut = false;
    int exitCode = -1;        ///< -1 when it did not exit normally
    double wallMs = 0;        ///< start to exit
    long peakRssKb = 0;       ///< the child's peak resident set, from the kernel
    std::vector<StampedLine> lines;  ///< its stdout, line by line (stderr is left on ours)

    /// The first line that contains `needle`, or null.
    const StampedLine* find(const std::string& needle) const;
};

/// Starts `argv[0]` (a path) with the arguments, with `env` ("NAME=value") added to ours, and
/// waits for it; a child still running after `timeoutSeconds` is killed.
ChildRun runChild(const std::vector<std::string>& argv, const std::vector<std::string>& env = {},
                  double timeoutSeconds = 120);

/// A child watched while it runs, from the first line that contains its ready line.
struct WatchedRun {
    bool ready = false;      ///< the ready line came before the time-out
    double cpuPercent = -1;  ///< CPU time of all its threads over the watched seconds, % of one core
    int libraries = -1;      ///< shared libraries mapped at the end of the watch
    long peakRssKb = 0;
};

/// Starts `argv[0]` like `runChild`; once it prints `readyLine`, measures its CPU time over
/// `seconds` of wall time and the libraries it has mapped, then ends it with SIGTERM (SIGKILL
/// when it has not exited a few seconds later).
WatchedRun watchChild(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                      const std::string& readyLine, double seconds, double timeoutSeconds = 60);

}  // namespace bench
