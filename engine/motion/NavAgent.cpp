/*
 * Walks an object in a straight line over the ground towards a destination, one fixed step at a
 * time. Height is ignored in distances and left unchanged by movement.
 */
#include "engine/motion/WaypointPath.h"

#include "engine/core/FieldReader.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"

namespace engine {

namespace {
Vec3 groundOffset(const Vec3& from, const Vec3& to) { return Vec3(to.x - from.x, 0.0f, to.z - from.z); }
}  // namespace

void NavAgent::load(FieldReader& f) {
    f.read("speed", speed);
    f.read("stoppingDistance", stoppingDistance);
}

void NavAgent::setDestination(const Vec3& p) {
    destination_ = p;
    hasPath_ = true;
}

float NavAgent::remainingDistance() const {
    return hasPath_ ? glm::length(groundOffset(object().position(), destination_)) : 0.0f;
}

void NavAgent::fixedUpdate() {
    if (!hasPath_) return;
    const Vec3 pos = object().position();
    const Vec3 d = groundOffset(pos, destination_);
    const float dist = glm::length(d);
    const float step = std::max(0.0f, speed) * float(Time::kFixedStep);
    const float stopAt = std::max(0.0f, stoppingDistance);
    // The last step is cut short to land on the stopping distance. With a step of 0.1 and stopAt
    // 1, a distance of 1.05 moves 0.05. Past this branch dist is above 0, so the divisions below
    // are sound.
    if (dist <= stopAt + step) {
        if (dist > stopAt) object().setPosition(pos + d * ((dist - stopAt) / dist));
        hasPath_ = false;
        return;
    }
    object().setPosition(pos + d * (step / dist));
    object().setRotation(lookRotation(d / dist));
}

}  // namespace engine
