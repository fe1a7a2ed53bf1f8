#include "engine/render/UiPainter.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "engine/render/Gl.h"
#include "engine/render/Mipmaps.h"
#include "engine/render/Shaders.h"
#include "engine/render/TextureLibrary.h"
#include "engine/ui/Utf8.h"

namespace engine {

namespace {

constexpr float kAtlasSizes[] = {12, 16, 20, 24, 28, 32, 40, 48, 56, 64, 80, 96, 128};
constexpr float kModeRect = 0.0f, kModeTextured = 1.0f, kModeGlyph = 2.0f;

}  // namespace

UiPainter::UiPainter() = default;
UiPainter::~UiPainter() = default;

float UiPainter::atlasSizeFor(float pixelSize) {
    for (float s : kAtlasSizes)
        if (s >= pixelSize - 0.01f) return s;
    return kAtlasSizes[std::size(kAtlasSizes) - 1];
}

bool UiPainter::create(std::string& error) {
    // One program per kind of quad, in the order of the modes.
    const char* defines[kKinds] = {"", "#define TEXTURED\n", "#define GLYPH\n"};
    for (int k = 0; k < kKinds; ++k) {
        const std::string fragment = gl::withDefines(shaders::kUiFragment, defines[k]);
        programs_[k] = gl::buildProgram("ui", shaders::kUiVertex, fragment.c_str(), error);
        if (!programs_[k]) return false;
        glUseProgram(programs_[k]);
        uScreen_[k] = glGetUniformLocation(programs_[k], "uScreen");
        glUniform1i(glGetUniformLocation(programs_[k], "uTexture"), 0);
        glUniform1i(glGetUniformLocation(programs_[k], "uAtlas"), 1);
    }

    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ibo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    const auto stride = GLsizei(sizeof(Vertex));
    auto attrib = [&](GLuint index, GLint count, size_t offset) {
        glEnableVertexAttribArray(index);
        glVertexAttribPointer(index, count, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offset));
    };
    attrib(0, 2, offsetof(Vertex, x));
    attrib(1, 2, offsetof(Vertex, lx));
    attrib(2, 3, offsetof(Vertex, hw));
    attrib(4, 4, offsetof(Vertex, r));
    attrib(5, 2, offsetof(Vertex, u));
    glBindVertexArray(0);
    vertices_.reserve(4096);
    return true;
}

void UiPainter::destroy() {
    for (auto& a : atlases_)
        if (a->texture) glDeleteTextures(1, &a->texture);
    atlases_.clear();
    if (ibo_) glDeleteBuffers(1, &ibo_);
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
    for (unsigned& p : programs_) {
        if (p) glDeleteProgram(p);
        p = 0;
    }
    vao_ = vbo_ = ibo_ = 0;
    indexCapacity_ = 0;
}

void UiPainter::begin(Vec2 screen, TextureLibrary& textures, Log& log) {
    screen_ = screen;
    textures_ = &textures;
    log_ = &log;
    vertices_.clear();
    boundTexture_ = textures.white();
    boundAtlas_ = textures.white();
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    // Premultiplying would be more exact, but straight alpha keeps the data's colours as written.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, boundTexture_);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, boundAtlas_);
}

void UiPainter::use(unsigned rectTexture, unsigned atlas) {
    if (rectTexture && rectTexture != boundTexture_) {
        flush();
        boundTexture_ = rectTexture;
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, rectTexture);
    }
    if (atlas && atlas != boundAtlas_) {
        flush();
        boundAtlas_ = atlas;
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, atlas);
    }
}

void UiPainter::quad(const Vertex& a, const Vertex& b) {
    // A run of quads of one kind is drawn by that kind's program.
    if (const int kind = int(a.mode); kind != batchKind_) {
        flush();
        batchKind_ = kind;
    }
    // a is the top-left corner, b the bottom-right; the other two mix their coordinates.
    Vertex tr = a, bl = a;
    tr.x = b.x, tr.lx = b.lx, tr.u = b.u;
    bl.y = b.y, bl.ly = b.ly, bl.v = b.v;
    vertices_.push_back(a);
    vertices_.push_back(tr);
    vertices_.push_back(b);
    vertices_.push_back(bl);
}

void UiPainter::rect(Vec2 min, Vec2 max, const Color& color, float cornerRadius, const std::string& texture) {
    if (!(max.x > min.x && max.y > min.y) || color.a <= 0.0f) return;
    unsigned tex = 0;
    if (!texture.empty()) tex = textures_->find(texture, *log_);
    use(tex, 0);
    const Vec2 c = (min + max) * 0.5f, h = (max - min) * 0.5f;
    const float r = std::clamp(cornerRadius, 0.0f, std::min(h.x, h.y));
    // One pixel of margin so that the anti-aliased edge is not cut off.
    const Vec2 lo = min - 1.0f, hi = max + 1.0f;
    const Vec2 uvLo = (lo - min) / (max - min), uvHi = (hi - min) / (max - min);
    const float mode = tex ? kModeTextured : kModeRect;
    const Vertex a{lo.x, lo.y, lo.x - c.x, lo.y - c.y, h.x, h.y, r, mode, color.r, color.g, color.b, color.a, uvLo.x, uvLo.y};
    const Vertex b{hi.x, hi.y, hi.x - c.x, hi.y - c.y, h.x, h.y, r, mode, color.r, color.g, color.b, color.a, uvHi.x, uvHi.y};
    quad(a, b);
}

UiPainter::Atlas* UiPainter::atlasFor(const Font& font, float pixelSize) {
    const float size = atlasSizeFor(pixelSize);
    for (auto& a : atlases_)
        if (a->font == &font && a->size == size) return a.get();
    auto a = std::make_unique<Atlas>();
    a->font = &font;
    a->size = size;
    a->glyphs.pixelHeight = size;
    atlases_.push_back(std::move(a));
    return atlases_.back().get();
}

void UiPainter::want(Atlas& a, std::string_view text) {
    // The multiplication and close signs of the ad overlay are Latin-1 already; the caret is a rect.
    for (size_t i = 0; i < text.size();) {
        const uint32_t cp = utf8::next(text, i);
        if (!Font::inBakedRange(cp)) continue;  // not drawn, as a full atlas would not have it
        const size_t bit = cp < 256 ? cp : 256;
        if (a.listed[bit]) continue;
        a.listed[bit] = true;
        a.codepoints.push_back(cp);
        a.stale = true;
    }
}

void UiPainter::bake(Atlas& a) {
    if (!a.stale) return;
    a.stale = false;
    GlyphAtlas glyphs = a.font->bakeGlyphs(a.size, a.codepoints);
    if (glyphs.width <= 0 || glyphs.pixels.empty()) return;
    if (!a.texture) {
        glGenTextures(1, &a.texture);
        glBindTexture(GL_TEXTURE_2D, a.texture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    } else {
        glBindTexture(GL_TEXTURE_2D, a.texture);
    }
    uploadWithMipmaps(glyphs.pixels.data(), glyphs.width, glyphs.height, 1);
    glBindTexture(GL_TEXTURE_2D, boundAtlas_);  // the pass's binding on unit 1 stays as it was
    glyphs.pixels.clear();
    glyphs.pixels.shrink_to_fit();
    a.glyphs = std::move(glyphs);
}

void UiPainter::text(const UiTextCommand& t, const Font* font) {
    if (!font || t.pixelSize <= 0.5f || (t.text.empty() && !t.caret) || t.color.a <= 0.0f) return;
    glActiveTexture(GL_TEXTURE1);
    Atlas* atlas = atlasFor(*font, t.pixelSize);
    want(*atlas, t.text);
    bake(*atlas);
    use(0, atlas->texture);
    const GlyphAtlas& g = atlas->glyphs;
    const float px = t.pixelSize;
    const float scale = px / g.pixelHeight;
    const float width = t.max.x - t.min.x;
    layoutText(*font, t.text, px, width, t.wrap, lines_);
    if (lines_.empty()) lines_.push_back({0, 0, 0.0f});

    const float ascent = font->ascent(px), descent = font->descent(px), lineHeight = font->lineHeight(px);
    const float blockHeight = float(lines_.size() - 1) * lineHeight + (ascent - descent);
    float baseline = std::round(t.min.y + (t.max.y - t.min.y - blockHeight) * 0.5f + ascent);
    const Color& c = t.color;
    const float invW = 1.0f / float(g.width), invH = 1.0f / float(g.height);
    float pen = t.min.x;
    for (const TextLine& line : lines_) {
        if (t.align == 0) pen = t.min.x;
        else if (t.align == 2) pen = t.max.x - line.width;
        else pen = t.min.x + (width - line.width) * 0.5f;
        pen = std::round(pen);
        const std::string_view s(t.text.data() + line.begin, line.end - line.begin);
        uint32_t prev = 0;
        for (size_t i = 0; i < s.size();) {
            const uint32_t cp = utf8::next(s, i);
            if (prev) pen += font->kerning(prev, cp, px);
            prev = cp;
            if (const AtlasGlyph* q = g.find(cp); q && q->x1 > q->x0) {
                const Vertex a{pen + q->xoff * scale, baseline + q->yoff * scale, 0, 0, 0, 0, 0, kModeGlyph,
                               c.r, c.g, c.b, c.a, float(q->x0) * invW, float(q->y0) * invH};
                const Vertex b{pen + q->xoff2 * scale, baseline + q->yoff2 * scale, 0, 0, 0, 0, 0, kModeGlyph,
                               c.r, c.g, c.b, c.a, float(q->x1) * invW, float(q->y1) * invH};
                quad(a, b);
            }
            pen += font->advance(cp, px);
        }
        if (&line != &lines_.back()) baseline += lineHeight;
    }
    if (t.caret) {
        const float w = std::max(2.0f, std::round(px * 0.07f));
        rect(Vec2(pen + 1.0f, baseline - ascent * 0.92f), Vec2(pen + 1.0f + w, baseline - descent * 0.5f), c, 0.0f);
    }
}

UiPainter::ScissorBox UiPainter::scissorFor(Vec2 clipMin, Vec2 clipMax, Vec2 screen) {
    const int w = int(std::lround(screen.x)), h = int(std::lround(screen.y));
    const int left = std::clamp(int(std::floor(clipMin.x)), 0, w), right = std::clamp(int(std::ceil(clipMax.x)), 0, w);
    const int top = std::clamp(int(std::floor(clipMin.y)), 0, h), bottom = std::clamp(int(std::ceil(clipMax.y)), 0, h);
    ScissorBox box;
    box.x = left;
    box.y = h - bottom;
    box.width = std::max(0, right - left);
    box.height = std::max(0, bottom - top);
    return box;
}

void UiPainter::clipTo(bool clipped, Vec2 clipMin, Vec2 clipMax) {
    const bool same = clipped == clipping_ && (!clipped || (clipMin == clipMin_ && clipMax == clipMax_));
    if (same) return;
    flush();
    clipping_ = clipped;
    clipMin_ = clipMin;
    clipMax_ = clipMax;
    if (!clipping_) {
        glDisable(GL_SCISSOR_TEST);
        return;
    }
    const ScissorBox b = scissorFor(clipMin_, clipMax_, screen_);
    glEnable(GL_SCISSOR_TEST);
    glScissor(b.x, b.y, b.width, b.height);
}

void UiPainter::drawList(const UiDrawList& list, const Font* regular, const Font* bold) {
    // The glyphs new to this list are baked before anything is drawn, each atlas once (a new
    // screen's labels would otherwise bake theirs again for every label that adds a letter).
    for (const UiDrawCommand& cmd : list.commands) {
        if (cmd.kind != UiDrawCommand::Kind::Text) continue;
        const UiTextCommand& t = cmd.text;
        const Font* font = t.bold && bold ? bold : regular;
        if (font && t.pixelSize > 0.5f && t.color.a > 0.0f) want(*atlasFor(*font, t.pixelSize), t.text);
    }
    for (auto& a : atlases_) {
        if (!a->stale) continue;
        glActiveTexture(GL_TEXTURE1);
        bake(*a);
    }
    for (const UiDrawCommand& cmd : list.commands) {
        // Scroll lists clip their rows; a run of commands with the same clip shares one batch.
        clipTo(cmd.clipped, cmd.clipMin, cmd.clipMax);
        if (cmd.kind == UiDrawCommand::Kind::Rect) {
            const UiRectCommand& r = cmd.rect;
            rect(r.min, r.max, r.color, r.cornerRadius, r.texture);
        } else {
            text(cmd.text, cmd.text.bold && bold ? bold : regular);
        }
    }
    clipTo(false, Vec2(0.0f), Vec2(0.0f));
}

void UiPainter::flush() {
    if (vertices_.empty()) return;
    const size_t quads = vertices_.size() / 4;
    glBindVertexArray(vao_);
    if (quads * 6 > indexCapacity_) {
        // Quads share one index pattern; it grows only when a frame holds more quads than ever.
        indexCapacity_ = std::max(indexCapacity_ * 2, quads * 6);
        indices_.resize(indexCapacity_);
        for (size_t q = 0; q < indexCapacity_ / 6; ++q) {
            const auto v = unsigned(q * 4);
            const unsigned pattern[6] = {v, v + 1, v + 2, v, v + 2, v + 3};
            std::copy(pattern, pattern + 6, indices_.begin() + ptrdiff_t(q * 6));
        }
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices_.size() * sizeof(unsigned)), indices_.data(),
                     GL_STATIC_DRAW);
    }
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices_.size() * sizeof(Vertex)), vertices_.data(), GL_STREAM_DRAW);
    glUseProgram(programs_[batchKind_]);
    glUniform2f(uScreen_[batchKind_], screen_.x, screen_.y);
    glDrawElements(GL_TRIANGLES, GLsizei(quads * 6), GL_UNSIGNED_INT, nullptr);
    glBindVertexArray(0);
    vertices_.clear();
}

void UiPainter::end() {
    flush();
    glDisable(GL_SCISSOR_TEST);
    clipping_ = false;
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
}

}  // namespace engine
