#pragma once
// A runner group: its object's direct children are the runners. Once a path exists, each new
// press sends the next runner, in child order, along it.
#include <cstdint>

#include "engine/core/Component.h"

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
    int32_t runnerCount_ = 0;
    int32_t nextRunner_ = 0;
    bool pathReady_ = false;
};
