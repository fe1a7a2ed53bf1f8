#pragma once
// Game time as the frame loop advances it. Time is never scaled.
#include <limits>

namespace engine {

/// "No deadline": the time that never comes.
inline constexpr double kNever = std::numeric_limits<double>::infinity();

struct Time {
    /// Length of one fixed (physics) step, seconds.
    static constexpr double kFixedStep = 0.02;
    /// The deterministic frame length of headless runs.
    static constexpr double kHeadlessFrame = 1.0 / 60.0;

    double time = 0.0;           ///< seconds of game time since the run began
    double deltaTime = 0.0;      ///< seconds the last frame advanced
    double sceneLoadTime = 0.0;  ///< game time at which the current scene was loaded
    double fixedTime = 0.0;      ///< game time of the last fixed step
    long frame = 0;              ///< frames begun since the run began
    int targetFrameRate = 60;    ///< frames per second the windowed loop paces to

    float timeSinceSceneLoad() const { return float(time - sceneLoadTime); }
};

}  // namespace engine
