/*
 * Carries out the platform's requests through SDL: links, clipboard, full screen and text input.
 * The calls about size, full screen and the text area use window_, which is borrowed and never
 * destroyed here, so the window must outlive this object.
 */
#include "engine/platform/SdlPlatform.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace engine {

void SdlPlatform::doOpenUrl(const std::string& url) { SDL_OpenURL(url.c_str()); }

void SdlPlatform::setClipboard(const std::string& text) { SDL_SetClipboardText(text.c_str()); }

std::string SdlPlatform::clipboard() const {
    // SDL allocates this text and the caller must free it, so it is copied into out first.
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
    // All four numbers must parse: "0,90,0,60" is taken, while "0,90" reads two and gives no
    // insets at all. Negative values become 0.
    if (!env || std::sscanf(env, "%f,%f,%f,%f", &v.x, &v.y, &v.z, &v.w) != 4) return Vec4(0.0f);
    return glm::max(v, Vec4(0.0f));
}

bool SdlPlatform::doSetFullscreen(bool on) {
    return SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0;
}

void SdlPlatform::startTextInput() {
    // Compositions longer than SDL's fixed event buffer (ten CJK characters) arrive whole, and
    // the input method's own candidate window shows where it draws one.
    SDL_SetHint(SDL_HINT_IME_SUPPORT_EXTENDED_TEXT, "1");
    SDL_SetHint(SDL_HINT_IME_SHOW_UI, "1");
    SDL_StartTextInput();
}

void SdlPlatform::setTextInputArea(Vec2 min, Vec2 max) {
    int pw = 0, ph = 0, ww = 0, wh = 0;
    SDL_GL_GetDrawableSize(window_, &pw, &ph);
    SDL_GetWindowSize(window_, &ww, &wh);
    const float sx = pw > 0 ? float(ww) / float(pw) : 1.0f, sy = ph > 0 ? float(wh) / float(ph) : 1.0f;
    SDL_Rect r;
    // Edges round outwards so the rectangle covers the whole field. At half scale, x from 101 to
    // 300 becomes 50.5 to 150, so r.x is 50 and r.w is 100. The minimum of 1 keeps an empty field
    // from giving an empty rectangle.
    r.x = int(std::floor(min.x * sx));
    r.y = int(std::floor(min.y * sy));
    r.w = std::max(1, int(std::ceil(max.x * sx)) - r.x);
    r.h = std::max(1, int(std::ceil(max.y * sy)) - r.y);
    SDL_SetTextInputRect(&r);
}
void SdlPlatform::stopTextInput() { SDL_StopTextInput(); }
bool SdlPlatform::textInputActive() const { return SDL_IsTextInputActive() == SDL_TRUE; }

}  // namespace engine
