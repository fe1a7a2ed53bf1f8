#include "engine/platform/desktop/GlxDispatch.h"

#include <dlfcn.h>

#include <SDL.h>
#include <SDL_syswm.h>
#include <epoxy/glx.h>

namespace engine {

namespace {

/// Whether the current context is GLX's, asked of a libGL that is already loaded (SDL opens it
/// for a GLX context), so that the question itself opens nothing.
bool currentContextIsGlx() {
    void* lib = dlopen("libGL.so.1", RTLD_LAZY | RTLD_LOCAL | RTLD_NOLOAD);
    if (!lib) return false;
    auto* current = reinterpret_cast<GLXContext (*)()>(dlsym(lib, "glXGetCurrentContext"));
    const bool glx = current && current();
    dlclose(lib);
    return glx;
}

}  // namespace

void bindGlDispatchToGlx(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    if (!currentContextIsGlx()) return;  // SDL may have been told to use EGL on X11 too
    epoxy_has_glx(info.info.x11.display);  // opens (takes a handle on) GLX for the dispatch
}

}  // namespace engine
