#pragma once
// OpenGL for the render folder's .cpp files only (headers keep GL out): OpenGL 3.3 core through
// libepoxy on the desktop, OpenGL ES 3.0 (WebGL2) in the browser.
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
/// ES has only the list form of the draw-buffer choice.
inline void glDrawBuffer(GLenum buffer) { glDrawBuffers(1, &buffer); }
#else
#include <epoxy/gl.h>
#endif

#include <string>

namespace engine::gl {

#ifdef __EMSCRIPTEN__
inline constexpr const char* kContextName = "OpenGL ES 3.0 (WebGL2)";
/// The first line of every shader.
inline constexpr const char* kShaderVersion = "#version 300 es\n";
#else
inline constexpr const char* kContextName = "OpenGL 3.3 core";
inline constexpr const char* kShaderVersion = "#version 330 core\n";
#endif

/// Whether the current context can run the renderer.
bool versionSupported();
/// Compiles and links a program from GLSL sources written for 330 core (see Shaders.h), their
/// first line replaced by this context's version line; 0 with `error` set on failure.
GLuint buildProgram(const char* name, const char* vertexSource, const char* fragmentSource, std::string& error);
/// `source` with `defines` ("#define NAME\n" lines) put after its first line, the version.
std::string withDefines(const char* source, const std::string& defines);

}  // namespace engine::gl
