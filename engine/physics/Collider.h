#pragma once
// Colliders: shapes on objects that take part in trigger contacts and ray casts.
//
// A collider follows its object's world transform (position, rotation, lossy scale). Static and
// kinematic colliders are moved to where their object is at every fixed step, so anything that
// moves them (a spline mover, code) should do so in its fixed step for contacts that do not depend
// on the frame rate. Dynamic colliders fall under gravity and write their pose back to the object.
//
// Data fields shared by every collider: "trigger": bool, "body": "static" | "kinematic" |
// "dynamic", "center": [x, y, z] (local offset of the shape).
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class PhysicsWorld;

enum class BodyType { Static, Kinematic, Dynamic };

class Collider : public Component {
public:
    /// Triggers report contacts and let everything pass through them.
    bool isTrigger = false;
    BodyType body = BodyType::Static;
    /// Offset of the shape in the object's local space.
    Vec3 center{0.0f};

    ~Collider() override;

    /// The shape's centre in world space.
    Vec3 worldCenter() const;

    void load(FieldReader& fields) override;
    void onEnable() override;
    void onDisable() override;

protected:
    void loadCommon(FieldReader& fields);

private:
    friend class PhysicsWorld;
    PhysicsWorld* world_ = nullptr;
    int slot_ = -1;
};

/// "BoxCollider": a box of `size` (local units) around `center`.
class BoxCollider : public Collider {
public:
    Vec3 size{1.0f};
    void load(FieldReader& fields) override;
};

/// "SphereCollider": scaled by the largest axis of the object's scale.
class SphereCollider : public Collider {
public:
    float radius = 0.5f;
    void load(FieldReader& fields) override;
};

/// "CapsuleCollider": upright along the local Y axis; `height` is the full height, caps included.
class CapsuleCollider : public Collider {
public:
    float radius = 0.5f;
    float height = 2.0f;
    void load(FieldReader& fields) override;
};

/// "GroundCollider": an endless plane through the object (plus `center`), facing the object's up
/// axis. Always static.
class GroundCollider : public Collider {
public:
    void load(FieldReader& fields) override;
};

}  // namespace engine
