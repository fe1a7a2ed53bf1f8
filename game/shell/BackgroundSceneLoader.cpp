#include "game/shell/BackgroundSceneLoader.h"

#include <cstdio>

#include "engine/core/Runtime.h"

float BackgroundSceneLoader::loadProgress() const { return asyncLoad_ ? asyncLoad_->progress() : 0.0f; }

engine::Routine BackgroundSceneLoader::loadInBackground(std::string scene) {
    co_await engine::WaitSeconds{0.1f};
    engine::Runtime& rt = runtime();
    // A scene's files may still be on their way to the device; the loading screen waits for them.
    while (rt.platform().assetsArriving()) co_await engine::NextFrame{};
    asyncLoad_ = rt.loadSceneAsync(scene);
    asyncLoad_->allowSceneActivation = false;
    while (asyncLoad_->progress() < 0.9f) {
        // The splash has usually switched the log off by now; skip the formatting then.
        if (rt.log().enabled()) {
            char line[32];
            std::snprintf(line, sizeof line, "%g", double(asyncLoad_->progress()));
            rt.log().info(line);
        }
        co_await engine::NextFrame{};
    }
    asyncLoad_->allowSceneActivation = true;
}
