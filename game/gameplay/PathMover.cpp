#include "game/gameplay/PathMover.h"

#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/motion/WaypointPath.h"
#include "game/gameplay/PathCreator.h"

namespace {

/// Closer than this to its destination, the agent is given the next point (world units).
constexpr float kNextPointDistance = 0.5f;

}  // namespace

void PathMover::awake() {
    agent_ = object().getComponent<engine::NavAgent>();
    if (PathCreator* builder = runtime().findComponent<PathCreator>()) {
        // The builder may outlive this follower, so the handler holds a handle, not `this`.
        engine::Handle<PathMover> self(this);
        builder->OnNewPathCreated.push_back([self](const std::vector<engine::Vec3>& points) {
            if (PathMover* m = self.get()) m->pointQueue_ = std::deque<engine::Vec3>(points.begin(), points.end());
        });
    }
}

void PathMover::update() {
    engine::NavAgent* agent = agent_.get();
    if (pointQueue_.empty() || !agent) return;
    if (!agent->hasPath() || agent->remainingDistance() < kNextPointDistance) {
        const engine::Vec3 next = pointQueue_.front();
        pointQueue_.pop_front();
        agent->setDestination(next);
    }
}
