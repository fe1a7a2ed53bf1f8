#include "engine/render/TextureLibrary.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/render/Gl.h"
#include "engine/render/Mipmaps.h"
#include "engine/render/ProceduralTextures.h"

namespace engine {

namespace {

/// A texture from `img`; with `mipmaps` it gets a mipmap chain and trilinear filtering, else it is
/// sampled from its one level.
GLuint upload(const TextureImage& img, bool mipmaps) {
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    if (mipmaps) {
        uploadWithMipmaps(img.rgba.data(), img.width, img.height, 4);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    } else {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, img.width, img.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, img.rgba.data());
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
    // No anisotropic filtering: the camera looks down on the yard steeply enough that it changes
    // next to nothing (a few texels of the stripes and arrows, by a few levels), and a software
    // rasteriser spends a third of a game frame on it.
    abandon_ = false;
#ifndef GETAWAY_NO_THREADS
    drawing_ = std::async(std::launch::async, [this] {
        std::vector<TextureImage> images(builtinTextureNames().size());
        // A texture left undrawn is drawn when it is first asked for.
        for (size_t i = 0; i < images.size() && !abandon_; ++i) makeBuiltinTexture(builtinTextureNames()[i], images[i]);
        return images;
    });
#endif
    // A build without threads (the browser's) draws each texture when it is first asked for.
}

void TextureLibrary::destroy() {
    abandon_ = true;  // on the way out: the worker stops after the texture it is drawing
    if (drawing_.valid()) drawing_.wait();
    drawing_ = {};
    drawn_.clear();
    for (Entry& e : entries_) glDeleteTextures(1, &e.id);
    entries_.clear();
    if (white_) glDeleteTextures(1, &white_);
    white_ = 0;
}

unsigned TextureLibrary::find(std::string_view name, Log& log) {
    if (name.empty()) return white_;
    for (const Entry& e : entries_)
        if (e.name == name) return e.id;
    const std::vector<std::string_view>& builtins = builtinTextureNames();
    for (size_t i = 0; i < builtins.size(); ++i) {
        if (builtins[i] != name) continue;
        if (drawing_.valid()) drawn_ = drawing_.get();
        TextureImage img;
        if (i < drawn_.size()) img = std::move(drawn_[i]);
        if (img.rgba.empty() && !makeBuiltinTexture(builtins[i], img)) break;
        // Uploaded in the middle of a pass: the active unit's binding is put back, as callers
        // that track their bindings expect.
        GLint bound = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
        entries_.push_back({builtins[i], upload(img, true)});
        glBindTexture(GL_TEXTURE_2D, GLuint(bound));
        return entries_.back().id;
    }
    if (std::find(reported_.begin(), reported_.end(), name) == reported_.end()) {
        reported_.emplace_back(name);
        log.error("unknown texture '" + std::string(name) +
                  "' (built in: stripes, checker, arrow, dots, hazard); drawn untextured");
    }
    return white_;
}

}  // namespace engine
