/*
 * Registers the path, movement and animation components with the runtime under the names that
 * identify them in its registry.
 */
#include "engine/motion/MotionModule.h"

#include "engine/core/Runtime.h"
#include "engine/motion/WaypointPath.h"

namespace engine {

void installMotion(Runtime& rt) {
    auto& r = rt.registry();
    r.add<WaypointPath>("WaypointPath");
    r.add<SplineMover>("SplineMover");
    r.add<NavAgent>("NavAgent");
    r.add<Animator>("Animator");
    r.add<WalkBob>("WalkBob");
}

}  // namespace engine
