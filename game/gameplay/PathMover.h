#pragma once
// A navigation-agent follower that walks through a queue of points. Only the path builder's
// new-path notification fills the queue, and the builder never raises it.
#include <deque>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"

namespace engine {
class NavAgent;
}

class PathMover : public engine::Component {
public:
    /// Points still to visit, in order.
    const std::deque<engine::Vec3>& pointQueue() const { return pointQueue_; }

    /// Takes the agent and subscribes to the path builder of the scene.
    void awake() override;
    /// Hands the agent the next point once it has none or is within 0.5 units of its goal.
    void update() override;

private:
    engine::Handle<engine::NavAgent> agent_;
    std::deque<engine::Vec3> pointQueue_;
};
