#pragma once
// An SDL2 window with an OpenGL 3.3 core context, high-DPI aware: the drawable may have more
// pixels than the window has points, and everything the engine sees is in drawable pixels.
#include <string>

#include "engine/core/Math.h"

struct SDL_Window;

namespace engine {

struct GlWindowOptions {
    int width = 540;   ///< window points
    int height = 960;
    std::string title = "Getaway";
    bool hidden = false;     ///< for benchmarks: a context without a visible window
    bool resizable = true;
    bool vsync = true;       ///< asked for; not every display (Xvfb) honours it
};

class GlWindow {
public:
    GlWindow() = default;
    ~GlWindow();
    GlWindow(const GlWindow&) = delete;
    GlWindow& operator=(const GlWindow&) = delete;

    /// Initialises SDL video, opens the window and makes its context current; false with `error`.
    bool open(const GlWindowOptions& options, std::string& error);
    /// Destroys the context and the window and shuts SDL video down.
    void close();
    bool isOpen() const { return window_ != nullptr; }

    SDL_Window* handle() const { return window_; }
    Vec2 drawableSize() const;
    Vec2 windowSize() const;
    /// Drawable pixels per window point (1 without high DPI).
    Vec2 pixelScale() const;
    void swap();
    /// Waits until the GPU has finished everything issued (for timing).
    void finish();
    /// What the context is ("4.5 (Core Profile) Mesa 22.3.6, llvmpipe").
    const std::string& description() const { return description_; }

private:
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool sdlVideo_ = false;
    std::string description_;
};

}  // namespace engine
