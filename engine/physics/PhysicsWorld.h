#pragma once
// The physics world: keeps the colliders of the live scene in a collision world (Bullet, behind
// engine/physics/CollisionBackend.h), steps it at every fixed step and reports trigger contacts;
// answers ray casts. The collision library is opened with the first collider added, so a runtime
// whose scenes have none never loads it.
//
// Trigger reports, at each fixed step after the components' fixed steps:
//   1. static and kinematic colliders are moved to their objects' transforms; dynamic bodies step;
//   2. the overlapping pairs are collected: pairs where at least one collider is a trigger and not
//      both are static (touching counts as overlapping);
//   3. against the previous step's pairs: a new pair gets `onTriggerEnter` and then, in the same
//      step, `onTriggerStay`; a continuing pair gets `onTriggerStay`; a pair that ended gets
//      `onTriggerExit`. So Stay comes once per fixed step for every overlapping pair, including
//      the step it began. A collider inside two zones gets two Stay calls per step.
// Both sides are told: every enabled component of an active object gets the call with the other
// collider. A pair that ends because one side was switched off or disabled tells the other side
// (Exit); when one side was destroyed, nobody is told, since there is no collider left to pass.
// Begin and end reach a side while the other collider still exists; continue only while both take
// part. Handles are checked again after every call, so a handler may destroy, deactivate or switch
// scenes.
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/System.h"
#include "engine/physics/Collider.h"

namespace engine {

class Runtime;

struct RaycastHit {
    Collider* collider = nullptr;
    Object* object = nullptr;
    Vec3 point{0.0f};
    Vec3 normal{0.0f};
    float distance = 0.0f;
};

class PhysicsWorld : public System {
public:
    /// Rays of an unlimited length reach this far (world units).
    static constexpr float kUnlimitedRayLength = 10000.0f;

    /// Made by installPhysics; one per runtime.
    explicit PhysicsWorld(Runtime& rt);
    ~PhysicsWorld() override;

    /// Whether rays hit trigger colliders (one setting for every query).
    bool queriesHitTriggers = true;

    /// The nearest hit along the ray, on the layers of `layerMask` (bit per layer). Sees every
    /// collider as its object stands at the moment of the call.
    bool raycast(const Ray& ray, RaycastHit& hit, float maxDistance = INFINITY,
                 uint32_t layerMask = ~(1u << kIgnoreRaycastLayer));
    /// Colliders currently in the world (active and enabled).
    size_t colliderCount() const;
    /// Trigger pairs overlapping after the last fixed step.
    size_t overlapCount() const { return pairs_.size(); }

    /// World gravity for dynamic bodies, units/s².
    void setGravity(const Vec3& g);

    /// Opens the collision library now if it is not yet open (the first collider added does it
    /// too). False when it cannot be had: the reason is logged once, and colliders then take part
    /// in no contact and no ray.
    bool openBackend();
    /// Whether the collision library is open in this world.
    bool backendOpen() const;

    void onFixedStep(Runtime& rt, double dt) override;
    void onObjectDestroyed(Object& o) override;
    /// True while a trigger pair overlaps (its continue reports count time) or a body moves.
    bool changing(const Runtime&) const override;

private:
    friend class Collider;
    struct Impl;
    struct Pair {
        uint64_t key = 0;
        Handle<Collider> a, b;
    };

    void add(Collider& c);
    void remove(Collider& c);
    void syncBodies();
    void collectPairs();
    void reportPairs();
    void tell(const Handle<Collider>& self, const Handle<Collider>& other, int kind);

    std::unique_ptr<Impl> impl_;
    std::vector<Pair> pairs_;      // last step's overlaps, sorted by key
    std::vector<Pair> current_;    // this step's, sorted by key
    std::vector<Pair> previous_;
};

namespace Physics {
/// A ray cast in `rt`'s physics world with the default length and layers; false without a world.
bool raycast(Runtime& rt, const Ray& ray, RaycastHit& hit);
}  // namespace Physics

}  // namespace engine
