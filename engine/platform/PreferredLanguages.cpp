#include "engine/platform/PreferredLanguages.h"

#include <SDL.h>

namespace engine {

std::vector<std::string> preferredLanguages() {
    std::vector<std::string> out;
    // SDL reads the desktop's settings (on Linux LANGUAGE, LC_ALL, LC_MESSAGES and LANG) and
    // needs no SDL_Init for it.
    SDL_Locale* locales = SDL_GetPreferredLocales();
    if (!locales) return out;
    for (const SDL_Locale* l = locales; l->language; ++l) {
        std::string name = l->language;
        if (l->country) name += std::string("_") + l->country;
        out.push_back(std::move(name));
    }
    SDL_free(locales);
    return out;
}

}  // namespace engine
