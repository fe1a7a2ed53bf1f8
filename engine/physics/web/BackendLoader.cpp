// The browser has no dynamic loading: the backend is linked into the page's one module.
#include "engine/physics/BackendLoader.h"

namespace engine {

std::unique_ptr<CollisionBackend> makeCollisionBackend(std::string& error) {
    std::unique_ptr<CollisionBackend> backend(getaway_make_collision_backend());
    if (!backend) error = "the collision world could not be made";
    return backend;
}

bool collisionModuleOpened() { return true; }

}  // namespace engine
