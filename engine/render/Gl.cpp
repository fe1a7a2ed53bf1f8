/*
 * Turns GLSL text into linked programs for the context the build targets. buildProgram sends both
 * stages through compile, which swaps the version line, and then links them; a failure at any
 * point deletes what was made so far, puts the driver's log in `error` and returns 0. withDefines
 * works on the raw source before that, so its lines land behind the version line that compile
 * later replaces.
 */
#include "engine/render/Gl.h"

#include <vector>

namespace engine::gl {

namespace {

GLuint compile(GLenum type, const char* text, const char* name, std::string& error) {
    // The sources name one version on their first line; this context's takes its place.
    std::string source = text;
    if (source.rfind("#version", 0) == 0) source.erase(0, source.find('\n') + 1);
    source.insert(0, kShaderVersion);
    const char* lines = source.c_str();
    const GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &lines, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
        // At least one byte, so that data() is a zero-terminated string even when the driver
        // reports an empty log.
        std::vector<char> log(size_t(len > 1 ? len : 1), '\0');
        glGetShaderInfoLog(s, len, nullptr, log.data());
        error = std::string("the ") + name + (type == GL_VERTEX_SHADER ? " vertex" : " fragment") +
                " shader does not compile: " + log.data();
        glDeleteShader(s);
        return 0;
    }
    return s;
}

}  // namespace

bool versionSupported() {
#ifdef __EMSCRIPTEN__
    return true;  // a WebGL2 context is ES 3.0 or it is not made at all
#else
    return epoxy_gl_version() >= 33;
#endif
}

std::string withDefines(const char* source, const std::string& defines) {
    std::string s = source;
    const size_t line = s.find('\n');
    // A source of one line gets the defines at its end. Defines put before the version line would
    // break the rule that #version comes first.
    s.insert(line == std::string::npos ? s.size() : line + 1, defines);
    return s;
}

GLuint buildProgram(const char* name, const char* vertexSource, const char* fragmentSource, std::string& error) {
    const GLuint vs = compile(GL_VERTEX_SHADER, vertexSource, name, error);
    if (!vs) return 0;
    const GLuint fs = compile(GL_FRAGMENT_SHADER, fragmentSource, name, error);
    if (!fs) {
        glDeleteShader(vs);
        return 0;
    }
    const GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    // This only marks the shaders: GL keeps them while they are attached, so deleting the program
    // later frees them too.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetProgramiv(p, GL_INFO_LOG_LENGTH, &len);
        std::vector<char> log(size_t(len > 1 ? len : 1), '\0');
        glGetProgramInfoLog(p, len, nullptr, log.data());
        error = std::string("the ") + name + " shader does not link: " + log.data();
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

}  // namespace engine::gl
