#pragma once
// Runs a script against a runtime: commands run between frames, waits run frames at the
// deterministic 1/60 s, assertions read the live game and the trace records seen so far.
#include <string>
#include <vector>

#include "app/script/Script.h"
#include "engine/core/Trace.h"

namespace engine {
class Runtime;
}

namespace getaway::script {

/// Exit codes of a scripted run.
inline constexpr int kExitPassed = 0;
inline constexpr int kExitFailed = 1;
inline constexpr int kExitScriptError = 2;

struct RunResult {
    int exitCode = kExitPassed;
    /// "file:line: what went wrong"; empty when the script passed.
    std::string message;
    /// The line of the failing command (0 when passed).
    int line = 0;
};

class Runner {
public:
    Runner(engine::Runtime& rt, Script script);

    /// Feed every trace record here (the headless run's sink does); events and trace conditions
    /// match against what was fed so far.
    void observe(const engine::Json& record);
    const std::vector<engine::Json>& records() const { return records_; }

    /// Runs every command in order; stops at the first failed assertion.
    RunResult run();

private:
    bool execute(const Command& c);
    /// Runs `count` frames; false when the app quit on the way.
    bool advance(long count);
    /// True when the condition holds; otherwise `why` says what was found instead.
    bool holds(const Condition& c, std::string& why) const;
    bool eventSeen(const Condition& c, std::string& why) const;
    bool toScreen(const Command& c, const engine::Vec3& p, engine::Vec2& out);
    bool queuePointer(const Command& c, int kind, const engine::Vec3& p);
    void fail(const Command& c, std::string message);

    engine::Runtime& rt_;
    Script script_;
    std::vector<engine::Json> records_;
    RunResult result_;
};

}  // namespace getaway::script
