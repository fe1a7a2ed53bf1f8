#pragma once
// The built-in textures on the GPU, plus a plain white one for untextured surfaces. Their
// pixels are drawn on a worker thread while the first screens show, and each is uploaded the
// first time a material asks for it: the splash and the menu use none, so start-up uploads none.
#include <atomic>
#include <future>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/ProceduralTextures.h"

namespace engine {

class Log;

class TextureLibrary {
public:
    /// Needs a current OpenGL context; starts drawing the built-in textures' pixels.
    void create();
    void destroy();
    /// The texture of a built-in name, made on the first call for it; white for "" and, with one
    /// diagnostic, for unknown names. Needs the context current.
    unsigned find(std::string_view name, Log& log);
    unsigned white() const { return white_; }

private:
    struct Entry {
        std::string_view name;
        unsigned id;
    };
    std::vector<Entry> entries_;  ///< the textures uploaded so far
    std::future<std::vector<TextureImage>> drawing_;  ///< the worker's pixels, one per built-in name
    std::atomic<bool> abandon_{false};                ///< asks the worker to stop early
    std::vector<TextureImage> drawn_;                 ///< taken from it; emptied as they are uploaded
    std::vector<std::string> reported_;
    unsigned white_ = 0;
};

}  // namespace engine
