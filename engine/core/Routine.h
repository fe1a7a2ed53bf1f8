#pragma once
// Timed routines: C++20 coroutines resumed by the runtime on the main thread.
//
//   Routine Splash::loadMenu() {
//       co_await WaitSeconds{0.1f};
//       ...
//       co_await NextFrame{};
//   }
//
// Write routines as member functions (they capture `this`, which lives as long as the routine)
// or as lambdas without captures; a capturing lambda's captures die before the routine does.
#include <coroutine>
#include <exception>
#include <memory>

namespace engine {

enum class WaitKind { None, Seconds, NextFrame, EndOfFrame };

struct RoutineState;

/// The return type of a routine; move-only, started with `Component::startRoutine`.
class Routine {
public:
    struct promise_type {
        WaitKind wait = WaitKind::None;
        double waitSeconds = 0.0;
        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(o.handle_) { o.handle_ = {}; }
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (handle_) handle_.destroy();
            handle_ = o.handle_;
            o.handle_ = {};
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (handle_) handle_.destroy();
    }

    /// Hands the coroutine over to the scheduler.
    Handle release() {
        Handle h = handle_;
        handle_ = {};
        return h;
    }

private:
    Handle handle_;
};

/// Resume after this many seconds of game time.
struct WaitSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        h.promise().wait = WaitKind::Seconds;
        h.promise().waitSeconds = seconds;
    }
    void await_resume() const noexcept {}
};

/// Resume on the next frame, after the per-frame steps.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept { h.promise().wait = WaitKind::NextFrame; }
    void await_resume() const noexcept {}
};

/// Resume once the current frame has been drawn.
struct EndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept { h.promise().wait = WaitKind::EndOfFrame; }
    void await_resume() const noexcept {}
};

/// A weak reference to a running routine.
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::weak_ptr<RoutineState> s) : state_(std::move(s)) {}
    /// True while the routine has steps left to run.
    bool running() const;
    /// Ends the routine without running further steps.
    void stop();

private:
    std::weak_ptr<RoutineState> state_;
};

}  // namespace engine
