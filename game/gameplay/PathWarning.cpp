/*
 * Judges, while a path is drawn, which stretches between neighbouring points get a warning. A
 * gesture opens with begin, which clears the old state and reads the yard's bounds from four
 * fences; addPoint then takes the points in drawing order. Each point is tested against obstacles
 * and bounds, and a ray tests the ground between two points that both pass. Without begin, the
 * first point would be joined to the previous gesture's last.
 */
#include "game/gameplay/PathWarning.h"

#include <algorithm>

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/physics/PhysicsWorld.h"

namespace {

/// How many things in a row a stretch's test ray may pass (bays, guards) before it gives up.
constexpr int kMaxPassedHits = 8;
/// How far past a passed hit the ray starts again (world units).
constexpr float kPastHit = 1e-3f;

}  // namespace

void PathWarning::begin(engine::Object* level) {
    points_.clear();
    pointWarns_.clear();
    stretches_.clear();
    bounded_ = false;
    if (!level) return;
    const engine::Object* left = level->findChild("Fence Left");
    const engine::Object* right = level->findChild("Fence Right");
    const engine::Object* top = level->findChild("Fence Top");
    const engine::Object* bottom = level->findChild("Fence Bottom");
    // With a fence missing, bounded_ stays false and no point counts as outside.
    if (!left || !right || !top || !bottom) return;
    minX_ = std::min(left->position().x, right->position().x);
    maxX_ = std::max(left->position().x, right->position().x);
    minZ_ = std::min(bottom->position().z, top->position().z);
    maxZ_ = std::max(bottom->position().z, top->position().z);
    bounded_ = true;
}

void PathWarning::addPoint(engine::Runtime& rt, const engine::RaycastHit& under) {
    const engine::Vec3& point = under.point;
    const bool warns = isStandingObstacle(under) || outsideYard(point);
    if (!points_.empty()) {
        // A warning point marks the stretches on both its sides; the ray is cast only when neither
        // end warns. There is one stretch fewer than points.
        const bool stretch = warns || pointWarns_.back() || crossesStandingObstacle(rt, points_.back(), point);
        stretches_.push_back(stretch ? 1 : 0);
    }
    points_.push_back(point);
    pointWarns_.push_back(warns ? 1 : 0);
}

bool PathWarning::isObstacle(const engine::Object* object) {
    // The tag may sit on an ancestor of the object that was hit.
    for (const engine::Object* o = object; o; o = o->parent())
        if (o->compareTag(kObstacleTag)) return true;
    return false;
}

bool PathWarning::isStandingObstacle(const engine::RaycastHit& hit) {
    return hit.collider && hit.collider->body == engine::BodyType::Static && !hit.collider->isTrigger &&
           isObstacle(hit.object);
}

bool PathWarning::outsideYard(const engine::Vec3& p) const {
    return bounded_ && (p.x < minX_ || p.x > maxX_ || p.z < minZ_ || p.z > maxZ_);
}

bool PathWarning::crossesStandingObstacle(engine::Runtime& rt, const engine::Vec3& a, const engine::Vec3& b) const {
    auto* world = rt.system<engine::PhysicsWorld>();
    if (!world) return false;
    const engine::Vec3 lift(0.0f, kTestHeight, 0.0f);
    const engine::Vec3 from = a + lift, to = b + lift;
    const float length = glm::distance(from, to);
    // Guards the division below against coinciding points.
    if (length <= 0.0f) return false;
    engine::Ray ray{from, (to - from) / length};
    float left = length;
    for (int i = 0; i < kMaxPassedHits && left > 0.0f; ++i) {
        engine::RaycastHit hit;
        if (!world->raycast(ray, hit, left)) return false;
        if (isStandingObstacle(hit)) return true;
        // A passed hit at 2.0 of 5.0 units restarts the ray at 2.001 with 2.999 left; without the
        // extra step it could meet the same surface again.
        const float step = hit.distance + kPastHit;
        ray.origin = ray.at(step);
        left -= step;
    }
    // Running out of passes counts as no crossing.
    return false;
}
