#pragma once
// A runner group: its object's direct children are the runners. Once a path exists, each new
// press sends the next runner, in child order, along it. For a screen reader in the browser it
// offers both gestures as buttons (engine/ui/AccessibleGesture.h): drawing the path along the
// level's hint route while there is none, and the press that sends the next runner once there is.
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class AccessibleGesture;
}

class PrisonerControl : public engine::Component {
public:
    /// Number of direct children when the group started.
    int32_t runnerCount() const { return runnerCount_; }
    /// Child index of the next runner to send.
    int32_t nextRunner() const { return nextRunner_; }
    /// The path builder's `Ready`, as seen this frame.
    bool pathReady() const { return pathReady_; }

    /// Counts the runners and reports them to the level controller.
    void start() override;
    /// Presses made before the path exists are neither acted upon nor remembered.
    void update() override;

private:
    void offerGestures();
    int32_t runnerCount_ = 0;
    engine::Handle<engine::AccessibleGesture> drawGesture_, sendGesture_;
    int32_t nextRunner_ = 0;
    bool pathReady_ = false;
};
