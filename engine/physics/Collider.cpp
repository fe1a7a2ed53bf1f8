/*
 * Ties collider components to the physics world and reads their settings. Enabling a collider
 * registers it with the runtime's PhysicsWorld; disabling or destroying it takes it out again. The
 * load methods read the shared fields first, then turn negative dimensions positive and report
 * them.
 */
#include "engine/physics/Collider.h"

#include "engine/core/FieldReader.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

Collider::~Collider() {
    // The world's record holds a plain pointer to this collider, so it must be gone before the
    // memory is. After onDisable has run, world_ is null and nothing happens here.
    if (world_ && slot_ >= 0) world_->remove(*this);
}

Vec3 Collider::worldCenter() const { return Vec3(object().worldMatrix() * Vec4(center, 1.0f)); }

void Collider::onEnable() {
    // A collider holds one slot at most; adding it twice would leave a record that remove() could
    // no longer find.
    if (world_) return;
    auto* world = runtime().system<PhysicsWorld>();
    if (!world) {
        runtime().log().error("collider on '" + object().name() + "': physics is not installed; it takes no part");
        return;
    }
    world->add(*this);
}

void Collider::onDisable() {
    if (world_ && slot_ >= 0) world_->remove(*this);
}

void Collider::loadCommon(FieldReader& f) {
    f.read("trigger", isTrigger);
    f.read("center", center);
    std::string kind;
    if (f.read("body", kind)) {
        if (kind == "static") body = BodyType::Static;
        else if (kind == "kinematic") body = BodyType::Kinematic;
        else if (kind == "dynamic") body = BodyType::Dynamic;
        else f.report("body", "expected \"static\", \"kinematic\" or \"dynamic\", got \"" + kind + "\"; kept static");
    }
}

void Collider::load(FieldReader& f) { loadCommon(f); }

void BoxCollider::load(FieldReader& f) {
    loadCommon(f);
    if (f.read("size", size) && (size.x < 0 || size.y < 0 || size.z < 0)) {
        f.report("size", "sizes must not be negative; using their magnitude");
        // A size of (-2, 1, 3) is reported and becomes (2, 1, 3).
        size = glm::abs(size);
    }
}

void SphereCollider::load(FieldReader& f) {
    loadCommon(f);
    if (f.read("radius", radius) && radius < 0) {
        f.report("radius", "must not be negative; using its magnitude");
        radius = -radius;
    }
}

void CapsuleCollider::load(FieldReader& f) {
    loadCommon(f);
    if (f.read("radius", radius) && radius < 0) {
        f.report("radius", "must not be negative; using its magnitude");
        radius = -radius;
    }
    if (f.read("height", height) && height < 0) {
        f.report("height", "must not be negative; using its magnitude");
        height = -height;
    }
}

void GroundCollider::load(FieldReader& f) {
    loadCommon(f);
    if (body != BodyType::Static) f.report("body", "a ground is always static");
    // Overrides whatever loadCommon read from "body"; keyOf in the world forces the same for
    // grounds.
    body = BodyType::Static;
}

}  // namespace engine
