#pragma once
// Which stretches of a path being drawn would lead a runner into trouble: a stretch that crosses
// a wall, a fence or another standing obstacle, that lies on one (the finger on a wall's top), or
// that runs outside the yard's fences. Looks only: the path's points and the rules of play never
// read it; the drawn line shows the marked stretches in its warning colour. Moving obstacles
// (guards, carts, booms, gates, traps) are passed by timing, so they mark nothing.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"

namespace engine {
class Object;
class Runtime;
struct RaycastHit;
}  // namespace engine

class PathWarning {
public:
    /// The tag of the things a runner must not touch.
    static constexpr const char* kObstacleTag = "Obstacle";
    /// Height above the drawn points at which a stretch is tested against obstacles: above the
    /// start pad and the bays, below every wall's and fence's top.
    static constexpr float kTestHeight = 0.4f;

    /// Forgets the last gesture. `level` is the root of the level the gesture began in (the start
    /// object's root); the yard is the box between its "Fence Left", "Fence Right", "Fence Top"
    /// and "Fence Bottom" children, or unbounded when any is missing.
    void begin(engine::Object* level);
    /// The next sampled point: where the finger's ray met the level, and what it met.
    void addPoint(engine::Runtime& rt, const engine::RaycastHit& under);
    /// One entry per stretch between neighbouring points: 1 where the stretch warns.
    const std::vector<uint8_t>& stretches() const { return stretches_; }

    /// Whether `object` or one of its parents is tagged as an obstacle.
    static bool isObstacle(const engine::Object* object);
    /// Whether the hit is on an obstacle that stands still (a static, solid collider).
    static bool isStandingObstacle(const engine::RaycastHit& hit);

private:
    bool outsideYard(const engine::Vec3& p) const;
    bool crossesStandingObstacle(engine::Runtime& rt, const engine::Vec3& a, const engine::Vec3& b) const;

    std::vector<engine::Vec3> points_;
    std::vector<uint8_t> pointWarns_;
    std::vector<uint8_t> stretches_;
    bool bounded_ = false;
    float minX_ = 0, maxX_ = 0, minZ_ = 0, maxZ_ = 0;
};
