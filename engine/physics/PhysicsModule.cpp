#include "engine/physics/PhysicsModule.h"

#include "engine/core/Runtime.h"

namespace engine {

void installPhysics(Runtime& rt) { (void)rt; }

}  // namespace engine
