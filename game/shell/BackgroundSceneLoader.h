#pragma once
// What the splash and the loading screen share: a scene loaded in the background while the
// current one keeps drawing, shown once it is fully loaded.
#include <memory>
#include <string>

#include "engine/core/Component.h"

namespace engine {
class AsyncLoad;
}

class BackgroundSceneLoader : public engine::Component {
public:
    /// 0 before the load has begun, then the load's own progress (0.9 once ready, 1 when shown).
    float loadProgress() const;

protected:
    /// Waits 0.1 s, begins loading `scene` with activation held, polls the progress once a frame
    /// (logging it while below 0.9), then lets the loaded scene take this one's place.
    engine::Routine loadInBackground(std::string scene);

private:
    std::shared_ptr<engine::AsyncLoad> asyncLoad_;
};
