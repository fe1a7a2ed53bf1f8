/*
 * Copies SDL's base path into a string and frees it; empty when SDL has none.
 */
#include "engine/platform/ExecutableFolder.h"

#include <SDL.h>

namespace engine {

std::string executableFolder() {
    char* base = SDL_GetBasePath();
    if (!base) return {};
    std::string out = base;
    SDL_free(base);
    return out;
}

}  // namespace engine
