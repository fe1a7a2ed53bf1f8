#pragma once
// Where a physics world gets its collision library from.
#include <memory>
#include <string>

#include "engine/physics/CollisionBackend.h"

namespace engine {

/// A new, empty collision world. On the desktop the getaway_bullet module is opened with the first
/// call (beside the executable, then in the installed game's library folder; a set
/// GETAWAY_PHYSICS_MODULE names the one file to open instead) and stays open to the end of the
/// process; where the backend is linked in, it is made directly. Null with `error` when it cannot
/// be had: a module that failed to open is not looked for again.
std::unique_ptr<CollisionBackend> makeCollisionBackend(std::string& error);

/// Whether this process has opened the collision module (true where it is linked in).
bool collisionModuleOpened();

}  // namespace engine
