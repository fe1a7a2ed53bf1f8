/*
 * Compares the runtime's scene load count after each frame with the last count seen, so a scene
 * change shows up without a callback. A change arms a flag, and the next call then reports the
 * scene as live and may end the run.
 */
#include "app/SceneTimer.h"

#include <chrono>
#include <cstdio>

#include "engine/core/Runtime.h"

namespace getaway {

namespace {
const auto gProcessStart = std::chrono::steady_clock::now();
}

double msSinceStart() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - gProcessStart).count();
}

SceneTimer::SceneTimer(engine::Runtime& rt, bool printTimings, std::string stopAfterScene)
    : rt_(rt), print_(printTimings), stopAfter_(std::move(stopAfterScene)), seenLoads_(rt.sceneLoads()) {
    scene_ = rt.sceneName();
    if (print_ && seenLoads_ > 0) report(scene_, "built");
}

void SceneTimer::report(const std::string& scene, const char* what) {
    std::printf("timing %.3f ms: scene '%s' %s\n", msSinceStart(), scene.c_str(), what);
    std::fflush(stdout);
}

bool SceneTimer::afterFrame() {
    // This comes before the load check because the first frame of one scene may itself end by
    // building the next, and scene_ still names the scene that just ran.
    if (firstFramePending_) {
        firstFramePending_ = false;
        if (print_) report(scene_, "live");
        if (!stopAfter_.empty() && scene_ == stopAfter_) {
            stopped_ = true;
            return false;
        }
    }
    if (rt_.sceneLoads() != seenLoads_) {
        // The frame just run ended by building a new scene; its first frame comes next.
        seenLoads_ = rt_.sceneLoads();
        firstFramePending_ = true;
        scene_ = rt_.sceneName();
        if (print_) report(scene_, "built");
    }
    return true;
}

}  // namespace getaway
