// The collision library lives in a module of the game's own (getaway_bullet), opened (dlopen)
// with the first collider of a level: Bullet is three libraries that the menu and every run that
// never loads a level neither map nor pay for at start-up.
#include "engine/physics/BackendLoader.h"

#include "engine/core/BinaryFolder.h"

#include <dlfcn.h>

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <vector>

namespace engine {
namespace {

using MakeBackend = CollisionBackend* (*)();

struct Module {
    MakeBackend make = nullptr;
    std::string error;
};

/// Beside the executable (the build folder, an unpacked archive's bin/), then where the package
/// installs it relative to bin/.
std::vector<std::filesystem::path> candidates() {
    if (const char* only = std::getenv("GETAWAY_PHYSICS_MODULE"); only && *only) return {only};
    const std::filesystem::path here = binaryFolder();
    if (here.empty()) return {};
    return {here / GETAWAY_PHYSICS_MODULE_FILE, here / ".." / GETAWAY_PHYSICS_MODULE_DIR / GETAWAY_PHYSICS_MODULE_FILE};
}

/// Opens the module once per process; it stays loaded to the end (worlds made from it may live
/// until exit).
Module load() {
    Module m;
    const std::vector<std::filesystem::path> paths = candidates();
    std::string tried;
    for (const auto& path : paths) {
        std::error_code ec;
        const bool exists = std::filesystem::exists(path, ec);
        if (!exists) {
            tried += (tried.empty() ? "" : ", ") + path.string();
            continue;
        }
        void* lib = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!lib) {
            const char* why = dlerror();
            m.error = "the physics module cannot be loaded (" + std::string(why ? why : path.string()) + ")";
            return m;
        }
        m.make = reinterpret_cast<MakeBackend>(dlsym(lib, "getaway_make_collision_backend"));
        if (!m.make) m.error = "the physics module " + path.string() + " has no getaway_make_collision_backend";
        return m;
    }
    m.error = std::string("the physics module cannot be loaded (") + GETAWAY_PHYSICS_MODULE_FILE + " not found" +
              (tried.empty() ? std::string() : " at " + tried) + ")";
    return m;
}

std::once_flag loadedOnce;
Module loaded;

}  // namespace

std::unique_ptr<CollisionBackend> makeCollisionBackend(std::string& error) {
    std::call_once(loadedOnce, [] { loaded = load(); });
    if (!loaded.make) {
        error = loaded.error;
        return nullptr;
    }
    std::unique_ptr<CollisionBackend> backend(loaded.make());
    if (!backend) error = "the physics module could not make a collision world";
    return backend;
}

bool collisionModuleOpened() {
    // Asks the dynamic linker, which opens nothing new for it.
    bool opened = false;
    for (const auto& path : candidates())
        if (void* lib = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD)) {
            dlclose(lib);  // the reference RTLD_NOLOAD took
            opened = true;
        }
    return opened;
}

}  // namespace engine
