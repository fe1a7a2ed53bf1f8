/*
 * Measures each frame's step from start to start and sleeps against a running schedule, so a late
 * frame shortens the next sleep.
 */
#include "engine/core/FramePacer.h"

#include <algorithm>
#include <thread>

namespace engine {

void FramePacer::restart() {
    last_ = Clock::now();
    nextFrameAt_ = last_;
}

double FramePacer::beginFrame() {
    const Clock::time_point now = Clock::now();
    const double dt = std::chrono::duration<double>(now - last_).count();
    last_ = now;
    return std::min(kMaxFrameTime, dt);
}

void FramePacer::endFrame(int rate) {
    if (rate <= 0) rate = 60;
    nextFrameAt_ += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / rate));
    const Clock::time_point now = Clock::now();
    // A lag of up to kMaxFrameTime is made up by skipping sleeps; a longer one restarts the
    // schedule from now.
    if (nextFrameAt_ > now) std::this_thread::sleep_until(nextFrameAt_);
    else if (now - nextFrameAt_ > std::chrono::duration<double>(kMaxFrameTime)) nextFrameAt_ = now;
}

}  // namespace engine
