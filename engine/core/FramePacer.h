#pragma once
// Paces frames on the wall clock: how much time the coming frame covers, and a sleep after it
// until the next one is due at the target rate. Windows and real-time headless runs use it
// (vsync may be missing, as under Xvfb, so frames are always paced by the clock too).
#include <chrono>

namespace engine {

class FramePacer {
public:
    /// Longest step one frame may take, so a stall (a breakpoint, a slow load) is not replayed as
    /// a leap of game time.
    static constexpr double kMaxFrameTime = 0.1;

    FramePacer() { restart(); }
    /// Forgets the time since the last frame (after the app was in the background).
    void restart();
    /// Seconds since the previous frame began, at most `kMaxFrameTime`.
    double beginFrame();
    /// Sleeps until the next frame is due at `rate` frames a second; a pacer far behind does not
    /// rush to catch up.
    void endFrame(int rate);
    /// Ends a frame without pacing: the next paced frame is due a frame's length after this one.
    void holdPace() { nextFrameAt_ = Clock::now(); }
    /// Seconds since the current (or last) frame began.
    double sinceFrameBegan() const { return std::chrono::duration<double>(Clock::now() - last_).count(); }

private:
    using Clock = std::chrono::steady_clock;
    Clock::time_point last_;
    Clock::time_point nextFrameAt_;
};

}  // namespace engine
