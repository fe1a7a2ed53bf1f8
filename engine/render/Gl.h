#pragma once
// OpenGL through libepoxy, for the render folder's .cpp files only (headers keep GL out).
#include <epoxy/gl.h>

#include <string>

namespace engine::gl {

/// Compiles and links a program from GLSL 330 sources; 0 with `error` set on failure.
GLuint buildProgram(const char* name, const char* vertexSource, const char* fragmentSource, std::string& error);
/// `source` with `defines` ("#define NAME\n" lines) put after its first line, the version.
std::string withDefines(const char* source, const std::string& defines);

}  // namespace engine::gl
