// The browser's floor: an empty SDL2 + WebGL2 page built as the game is (same libraries, flags and
// loader), which clears its canvas once and tells the page its first frame is up.
#include <SDL.h>
#include <GLES3/gl3.h>
#include <emscripten.h>

namespace {

void frame() {}

}  // namespace

int main() {
    SDL_Init(SDL_INIT_VIDEO);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_Window* window = SDL_CreateWindow("floor", 0, 0, 390, 844,
                                          SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_RESIZABLE);
    SDL_GLContext context = SDL_GL_CreateContext(window);
    SDL_GL_MakeCurrent(window, context);
    glClearColor(0.17f, 0.23f, 0.33f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    EM_ASM({ if (Module.firstFrame) Module.firstFrame(); });
    emscripten_set_main_loop(frame, 0, 0);
    return 0;
}
