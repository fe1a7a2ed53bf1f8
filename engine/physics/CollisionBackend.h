#pragma once
// The collision library's side of the physics world, behind plain types: bodies made from shape
// descriptions, stepping, the touching trigger pairs of a step, nearest ray hits. The world keeps
// colliders, pair reports and filters by layer; this side knows nothing of objects or components.
//
// On the desktop it lives in a module of its own (getaway_bullet), opened with the first collider,
// so that a run that never loads a level does not map the collision library; in the browser it is
// linked in. The module shares no engine code: only this header, glm and the C++ runtime.
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

enum class BackendShape : uint8_t { Box, Sphere, Capsule, Ground };
enum class BackendMotion : uint8_t { Static, Kinematic, Dynamic };

/// What a body is built from, in world units.
struct BodyShape {
    BackendShape kind = BackendShape::Box;
    /// Box: half extents. Sphere: x = radius. Capsule: x = radius, y = height of the straight
    /// part. Ground: unused (a plane through the pose, facing its up axis).
    Vec3 dims{0.0f};
    bool trigger = false;
    BackendMotion motion = BackendMotion::Static;
    bool operator==(const BodyShape&) const = default;
};

struct BodyPose {
    Vec3 position{0.0f};
    Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

/// A body of the backend; only the backend sees inside it.
struct BackendBody;

/// Two bodies whose shapes touched in the last step, by the tags they were made with.
struct TouchingPair {
    void* a = nullptr;
    void* b = nullptr;
};

struct BackendRayHit {
    void* tag = nullptr;
    Vec3 point{0.0f};
    Vec3 normal{0.0f};
    /// Along the ray, 0 at its start and 1 at its end.
    float fraction = 0.0f;
};

/// Whether a ray may hit the body made with `tag`; asked during the ray test.
using RayFilter = bool (*)(void* context, void* tag);

class CollisionBackend {
public:
    virtual ~CollisionBackend() = default;

    /// A body in the world, posed at `pose`; `tag` (never null) names it in pairs and hits.
    /// Every body is processed at every step: none goes to sleep.
    virtual BackendBody* addBody(const BodyShape& shape, const BodyPose& pose, void* tag) = 0;
    /// Takes the body out of the world and frees it.
    virtual void removeBody(BackendBody* body) = 0;
    /// Moves a static or kinematic body (a dynamic one leads its own pose).
    virtual void setPose(BackendBody* body, const BodyPose& pose) = 0;
    virtual BodyPose pose(const BackendBody* body) const = 0;
    /// Whether a dynamic body is still moving.
    virtual bool isActive(const BackendBody* body) const = 0;

    /// World gravity for dynamic bodies, units/s²; -9.81 on Y until set.
    virtual void setGravity(const Vec3& g) = 0;
    /// One step of `dt` seconds, no sub-steps.
    virtual void step(float dt) = 0;
    /// The pairs with a trigger in them that touched in the last step, in the library's order;
    /// their contacts are then forgotten, so that the next step tests overlap afresh.
    virtual void takeTouchingTriggerPairs(std::vector<TouchingPair>& out) = 0;
    /// The nearest hit between `from` and `to` among the bodies `accept` lets through, with every
    /// body's bounds brought up to date first.
    virtual bool rayTest(const Vec3& from, const Vec3& to, RayFilter accept, void* context, BackendRayHit& hit) = 0;
};

}  // namespace engine

/// The module's one entry point: a new, empty world. Null if it cannot be made.
extern "C" engine::CollisionBackend* getaway_make_collision_backend();
