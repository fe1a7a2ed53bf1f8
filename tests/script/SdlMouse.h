#pragma once
// A mouse for the window tests: presses and moves given in the game's drawable pixels, turned
// into the window's own coordinates (they differ on a high-density display) and queued as SDL
// events, so they reach the game through the same window loop a player's mouse does.
#include <SDL.h>

#include "engine/core/Math.h"

namespace sdlmouse {

inline engine::Vec2 toWindow(engine::Vec2 pixels) {
    SDL_Window* w = SDL_GL_GetCurrentWindow();
    int ww = 1, wh = 1, dw = 1, dh = 1;
    if (w) {
        SDL_GetWindowSize(w, &ww, &wh);
        SDL_GL_GetDrawableSize(w, &dw, &dh);
    }
    return {pixels.x * float(ww) / float(dw), pixels.y * float(wh) / float(dh)};
}

/// The left button going down or up at `pixels`.
inline void pushButton(bool down, engine::Vec2 pixels) {
    const engine::Vec2 p = toWindow(pixels);
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    e.button.x = int(p.x);
    e.button.y = int(p.y);
    SDL_PushEvent(&e);
}

/// A move to `pixels`, with the buttons of `buttonMask` held (0: none).
inline void pushMotion(engine::Vec2 pixels, Uint32 buttonMask) {
    const engine::Vec2 p = toWindow(pixels);
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.state = buttonMask;
    e.motion.x = int(p.x);
    e.motion.y = int(p.y);
    SDL_PushEvent(&e);
}

}  // namespace sdlmouse
