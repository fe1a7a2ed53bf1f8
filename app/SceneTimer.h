#pragma once
// Watches the scene changes of a run, frame by frame, for start-up and loading measurements.
//
// A scene is "built" at the end of the frame that replaced the previous one, and "live" once its
// first frame has run (its start steps done, input read, drawn in a window). With timings on,
// both moments are printed on stdout in milliseconds since the process began its `main`:
//   timing 12.345 ms: scene 'Menu' built
//   timing 14.012 ms: scene 'Menu' live
// With a scene to stop at, the run ends after that scene's first frame.
#include <string>

namespace engine {
class Runtime;
}

namespace getaway {

/// Milliseconds since `main` began (the clock starts at static initialisation of the app).
double msSinceStart();

class SceneTimer {
public:
    SceneTimer(engine::Runtime& rt, bool printTimings, std::string stopAfterScene);
    /// Call once after every frame; false when the run should end.
    bool afterFrame();
    bool active() const { return print_ || !stopAfter_.empty(); }
    /// True once the scene to stop at has had its first frame.
    bool stopped() const { return stopped_; }

private:
    void report(const std::string& scene, const char* what);

    engine::Runtime& rt_;
    bool print_;
    std::string stopAfter_;
    unsigned seenLoads_ = 0;
    std::string scene_;  ///< the scene whose first frame is pending
    bool firstFramePending_ = true;
    bool stopped_ = false;
};

}  // namespace getaway
