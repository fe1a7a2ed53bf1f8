#include "engine/core/FrameDemand.h"

#include <algorithm>

#include "engine/core/Runtime.h"

namespace engine {

double FrameDemand::idleSeconds(double now, double sinceLastFrame) const {
    if (changing || awake) return 0.0;
    // The frame that starts after the sleep covers all the time since the last one began.
    const double untilDeadline = deadline - now - sinceLastFrame;
    return std::max(0.0, std::min(untilDeadline, kMaxIdleFrameGap - sinceLastFrame));
}

bool runFrameOnDemand(Runtime& rt, double dt, bool forceDraw) {
    const FrameDemand d = rt.frameDemand();
    rt.planDraw(forceDraw || d.changing);
    rt.frame(dt);
    return rt.lastFrameDrawn();
}

}  // namespace engine
