#include "engine/platform/SdlPlatform.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>

namespace engine {

void SdlPlatform::doOpenUrl(const std::string& url) { SDL_OpenURL(url.c_str()); }

void SdlPlatform::setClipboard(const std::string& text) { SDL_SetClipboardText(text.c_str()); }

std::string SdlPlatform::clipboard() const {
    char* text = SDL_GetClipboardText();
    std::string out = text ? text : "";
    SDL_free(text);
    return out;
}

Vec2 SdlPlatform::screenSize() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return Vec2(float(w), float(h));
}

Vec4 SdlPlatform::safeAreaInsets() const {
    const char* env = std::getenv("GETAWAY_SAFE_AREA");
    Vec4 v(0.0f);
    if (!env || std::sscanf(env, "%f,%f,%f,%f", &v.x, &v.y, &v.z, &v.w) != 4) return Vec4(0.0f);
    return glm::max(v, Vec4(0.0f));
}

bool SdlPlatform::doSetFullscreen(bool on) {
    return SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0;
}

void SdlPlatform::startTextInput() { SDL_StartTextInput(); }
void SdlPlatform::stopTextInput() { SDL_StopTextInput(); }
bool SdlPlatform::textInputActive() const { return SDL_IsTextInputActive() == SDL_TRUE; }

}  // namespace engine
