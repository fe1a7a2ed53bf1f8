#pragma once
// Points libepoxy at GLX before the first GL call of an X11 window's context.
//
// libepoxy resolves its first functions (glGetString and the like) by asking which window system
// made the current context. Until it has opened GLX itself it asks EGL first, and that opens
// libEGL and its dependencies in a program that never uses them. Letting it open GLX (already
// loaded by SDL for this context) first answers the question without EGL. Contexts of any other
// window system (Wayland, KMS) are left to libepoxy's own search.
struct SDL_Window;

namespace engine {

/// Call once the window's context is current, before any GL call. Does nothing off X11.
void bindGlDispatchToGlx(SDL_Window* window);

}  // namespace engine
