#include "engine/render/TextureLibrary.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/render/Gl.h"
#include "engine/render/ProceduralTextures.h"

namespace engine {

namespace {

GLuint upload(const TextureImage& img, bool mipmaps) {
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, img.width, img.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, img.rgba.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    if (mipmaps) {
        glGenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        // Ground textures are seen at a grazing angle; a little anisotropy keeps them crisp.
        if (epoxy_has_gl_extension("GL_EXT_texture_filter_anisotropic") ||
            epoxy_has_gl_extension("GL_ARB_texture_filter_anisotropic")) {
            GLfloat maxAniso = 1.0f;
            glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &maxAniso);
            glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, std::min(4.0f, maxAniso));
        }
    } else {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    }
    return id;
}

}  // namespace

void TextureLibrary::create() {
    TextureImage white;
    white.width = white.height = 1;
    white.rgba = {255, 255, 255, 255};
    white_ = upload(white, false);
    TextureImage img;
    for (std::string_view name : builtinTextureNames())
        if (makeBuiltinTexture(name, img)) entries_.push_back({name, upload(img, true)});
}

void TextureLibrary::destroy() {
    for (Entry& e : entries_) glDeleteTextures(1, &e.id);
    entries_.clear();
    if (white_) glDeleteTextures(1, &white_);
    white_ = 0;
}

unsigned TextureLibrary::find(std::string_view name, Log& log) {
    if (name.empty()) return white_;
    for (const Entry& e : entries_)
        if (e.name == name) return e.id;
    if (std::find(reported_.begin(), reported_.end(), name) == reported_.end()) {
        reported_.emplace_back(name);
        log.error("unknown texture '" + std::string(name) +
                  "' (built in: stripes, checker, arrow, dots, hazard); drawn untextured");
    }
    return white_;
}

}  // namespace engine
