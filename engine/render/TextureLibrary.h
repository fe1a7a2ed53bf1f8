#pragma once
// The built-in textures on the GPU, made once when the renderer starts, plus a plain white one
// for untextured surfaces.
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Log;

class TextureLibrary {
public:
    /// Needs a current OpenGL context.
    void create();
    void destroy();
    /// The texture of a built-in name; white for "" and, with one diagnostic, for unknown names.
    unsigned find(std::string_view name, Log& log);
    unsigned white() const { return white_; }

private:
    struct Entry {
        std::string_view name;
        unsigned id;
    };
    std::vector<Entry> entries_;
    std::vector<std::string> reported_;
    unsigned white_ = 0;
};

}  // namespace engine
