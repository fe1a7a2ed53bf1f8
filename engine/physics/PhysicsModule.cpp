/*
 * Makes the four collider types loadable by name and gives the runtime its physics world.
 */
#include "engine/physics/PhysicsModule.h"

#include "engine/core/Runtime.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

void installPhysics(Runtime& rt) {
    auto& r = rt.registry();
    r.add<BoxCollider>("BoxCollider");
    r.add<SphereCollider>("SphereCollider");
    r.add<CapsuleCollider>("CapsuleCollider");
    r.add<GroundCollider>("GroundCollider");
    // Installing twice keeps the existing world and its registered colliders.
    if (!rt.system<PhysicsWorld>()) rt.addSystem(std::make_unique<PhysicsWorld>(rt));
}

}  // namespace engine
