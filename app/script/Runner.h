#pragma once
// Runs a script against a runtime: commands run between frames, waits run frames at the
// deterministic 1/60 s, assertions read the live game and the trace records seen so far.
//
// The runner can own the frames (`run`, headless) or be stepped by a loop that owns them (a
// window): `beforeFrame` carries out commands up to the next frame they need.
#include <coroutine>
#include <exception>
#include <string>
#include <utility>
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

    Runner(const Runner&) = delete;
    Runner& operator=(const Runner&) = delete;
    ~Runner();

    /// Runs every command in order, each frame at 1/60 s; stops at the first failed assertion.
    RunResult run();

    /// Carries out commands until one needs a frame: true asks the caller to run exactly one
    /// frame of 1/60 s and call again; false means the script has ended (see `result`). Frames
    /// are never run by this call.
    bool beforeFrame();
    /// True once `beforeFrame` has returned false.
    bool finished() const { return finished_; }
    const RunResult& result() const { return result_; }
    /// The file a `screenshot` command asked the frame just run to be written to (empty when
    /// none); cleared by the call. Only a loop that draws can honour it.
    std::string takeScreenshotRequest();

private:
    /// The commands as one coroutine, suspended whenever they want frames (it yields how many).
    class Steps {
    public:
        struct promise_type {
            long frames = 0;
            Steps get_return_object() { return Steps(std::coroutine_handle<promise_type>::from_promise(*this)); }
            std::suspend_always initial_suspend() noexcept { return {}; }
            std::suspend_always final_suspend() noexcept { return {}; }
            std::suspend_always yield_value(long n) noexcept {
                frames = n;
                return {};
            }
            void return_void() noexcept {}
            void unhandled_exception() noexcept { std::terminate(); }
        };
        Steps() = default;
        explicit Steps(std::coroutine_handle<promise_type> h) : h_(h) {}
        Steps(Steps&& o) noexcept : h_(std::exchange(o.h_, {})) {}
        Steps& operator=(Steps&& o) noexcept {
            if (this != &o) {
                reset();
                h_ = std::exchange(o.h_, {});
            }
            return *this;
        }
        ~Steps() { reset(); }
        explicit operator bool() const { return bool(h_); }
        bool done() const { return !h_ || h_.done(); }
        void resume() { h_.resume(); }
        long frames() const { return h_.promise().frames; }

    private:
        void reset() {
            if (h_) h_.destroy();
            h_ = {};
        }
        std::coroutine_handle<promise_type> h_;
    };

    Steps play();
    /// Commands that take no frame of their own; false when the command failed.
    bool execute(const Command& c);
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
    Steps steps_;
    const Command* current_ = nullptr;  ///< the command being carried out
    long owed_ = 0;                     ///< frames the current command still waits for
    bool checkQuit_ = false;            ///< frames were asked for: the app may have quit since
    bool finished_ = false;
    std::string screenshot_;
};

}  // namespace getaway::script
