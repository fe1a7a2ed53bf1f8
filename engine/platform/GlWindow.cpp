/*
 * Opens one SDL window with its OpenGL context and hands back everything it took when closed.
 * open() works in stages: SDL video, context attributes, window, context, version check. A failure
 * at a later stage writes the error and calls close(), which undoes just the stages that were
 * reached. The size queries, swap() and finish() test the same handles, so they can be called on a
 * closed window.
 */
#include "engine/platform/GlWindow.h"

#include <SDL.h>

#include "engine/render/Gl.h"

#ifndef __EMSCRIPTEN__
#include "engine/platform/desktop/GlxDispatch.h"
#endif

namespace engine {

GlWindow::~GlWindow() { close(); }

bool GlWindow::open(const GlWindowOptions& o, std::string& error) {
    // Opening an open window starts afresh: the old context and window go first, so neither handle
    // is overwritten while still held.
    close();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("cannot start SDL video: ") + SDL_GetError();
        return false;
    }
    // Set before the stages that can still fail, so that close() gives back SDL's counted video
    // reference on their error paths too.
    sdlVideo_ = true;
#ifdef __EMSCRIPTEN__
    // The browser's WebGL2 is OpenGL ES 3.0. Its back buffer has alpha, so that the renderer's
    // RGBA8 multisampled target resolves into it (a blit needs the same format on both sides).
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
#else
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
#endif
    // SDL reads these attributes when it creates the window and the context, so they must all be
    // set before SDL_CreateWindow.
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    // Anti-aliasing is done in the renderer's own multisampled target, which works on every
    // visual (Xvfb offers none with samples), so the window itself asks for none.
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 0);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (o.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (o.hidden) flags |= SDL_WINDOW_HIDDEN;
    window_ = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width, o.height, flags);
    if (!window_) {
        // The message is built before close(), whose own SDL calls could replace the text
        // SDL_GetError() returns.
        error = std::string("cannot open a window: ") + SDL_GetError();
        close();
        return false;
    }
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
        error = std::string("cannot create an ") + gl::kContextName + " context: " + SDL_GetError();
        close();
        return false;
    }
    SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_));
#ifndef __EMSCRIPTEN__
    bindGlDispatchToGlx(window_);
#endif
    if (!gl::versionSupported()) {
        error = std::string("the OpenGL context is older than ") + gl::kContextName;
        close();
        return false;
    }
    // The swap interval belongs to the current context, so it is set after SDL_GL_MakeCurrent.
    SDL_GL_SetSwapInterval(o.vsync ? 1 : 0);
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    // glGetString may return null, and a std::string must not be built from that; "?" stands in
    // for either part.
    description_ = std::string(version ? version : "?") + ", " + (renderer ? renderer : "?");
    return true;
}

// Goes in reverse order of open(), as the context depends on the window and both on SDL video.
// Each member is reset, so a second call, such as the destructor's, does nothing.
void GlWindow::close() {
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    context_ = nullptr;
    if (window_) SDL_DestroyWindow(window_);
    window_ = nullptr;
    if (sdlVideo_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    sdlVideo_ = false;
}

Vec2 GlWindow::drawableSize() const {
    int w = 0, h = 0;
    if (window_) SDL_GL_GetDrawableSize(window_, &w, &h);
    return Vec2(float(w), float(h));
}

Vec2 GlWindow::windowSize() const {
    int w = 0, h = 0;
    if (window_) SDL_GetWindowSize(window_, &w, &h);
    return Vec2(float(w), float(h));
}

// For example, a window 540 points wide with a drawable of 1080 pixels gives 2. A closed window
// has size 0, and the scale is then 1 instead of a division by zero.
Vec2 GlWindow::pixelScale() const {
    const Vec2 win = windowSize(), px = drawableSize();
    return Vec2(win.x > 0 ? px.x / win.x : 1.0f, win.y > 0 ? px.y / win.y : 1.0f);
}

void GlWindow::swap() {
    if (window_) SDL_GL_SwapWindow(window_);
}

void GlWindow::finish() {
    if (context_) glFinish();
}

}  // namespace engine
