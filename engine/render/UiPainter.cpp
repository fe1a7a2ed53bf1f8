/*
 * Batches panels and glyphs into quads given in window pixels and draws them with one shader
 * program per kind. A frame runs from begin, which sets the GL state, through drawList, which
 * turns commands into clip changes, panels and text, to end, which draws what is left. Quads
 * gather in one vertex array; a change of kind, texture, atlas page or clip flushes it first,
 * because the waiting quads need the old state. Depth testing is off, so later commands cover
 * earlier ones.
 */
#include "engine/render/UiPainter.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "engine/core/Log.h"
#include "engine/render/Gl.h"
#include "engine/render/Shaders.h"
#include "engine/render/TextureLibrary.h"
#include "engine/text/TextLayout.h"

namespace engine {

namespace {

// The values double as indices: quad casts a vertex's mode to int to choose the program, so they
// must keep the order of the defines in buildKind.
constexpr float kModeRect = 0.0f, kModeTextured = 1.0f, kModeGlyph = 2.0f, kModeColourGlyph = 3.0f;

}  // namespace

UiPainter::UiPainter() = default;
UiPainter::~UiPainter() = default;

// A failure is remembered in kindFailed_, so that ensureKind does not compile a broken program
// again at every flush. On success the new program is left current.
bool UiPainter::buildKind(int kind, std::string& error) {
    // One program per kind of quad, in the order of the modes.
    static const char* const defines[kKinds] = {"", "#define TEXTURED\n", "#define GLYPH\n", "#define COLOUR_GLYPH\n"};
    const std::string fragment = gl::withDefines(shaders::kUiFragment, defines[kind]);
    programs_[kind] = gl::buildProgram("ui", shaders::kUiVertex, fragment.c_str(), error);
    if (!programs_[kind]) {
        kindFailed_[kind] = true;
        return false;
    }
    glUseProgram(programs_[kind]);
    uScreen_[kind] = glGetUniformLocation(programs_[kind], "uScreen");
    // Unit 0 holds panel textures and unit 1 atlas pages, as in begin and use. A variant without
    // one of these samplers yields location -1, which OpenGL ignores.
    glUniform1i(glGetUniformLocation(programs_[kind], "uTexture"), 0);
    glUniform1i(glGetUniformLocation(programs_[kind], "uAtlas"), 1);
    return true;
}

bool UiPainter::create(std::string& error) {
    // Plain panels now (every screen has them, and a context that cannot build them cannot draw
    // the UI at all); the textured and glyph kinds with their first quads, so the first frame
    // waits only for what it shows (each program costs a software driver milliseconds).
    if (!buildKind(0, error)) return false;

    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ibo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    // The vertex array remembers this index buffer binding, so flush has only to bind the array
    // before it fills or draws from the buffer.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    const auto stride = GLsizei(sizeof(Vertex));
    auto attrib = [&](GLuint index, GLint count, size_t offset) {
        glEnableVertexAttribArray(index);
        glVertexAttribPointer(index, count, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offset));
    };
    attrib(0, 2, offsetof(Vertex, x));
    attrib(1, 2, offsetof(Vertex, lx));
    attrib(2, 3, offsetof(Vertex, hw));
    // Location 3 is skipped: the mode stays on the CPU, where it selects the program, and no
    // shader reads it.
    attrib(4, 4, offsetof(Vertex, r));
    attrib(5, 2, offsetof(Vertex, u));
    glBindVertexArray(0);
    vertices_.reserve(4096);
    return true;
}

// Compiles a kind on first need. The second check also keeps a failure to a single log message;
// log_ comes from begin, hence the test before using it.
bool UiPainter::ensureKind(int kind) {
    if (programs_[kind]) return true;
    if (kindFailed_[kind]) return false;
    std::string error;
    if (buildKind(kind, error)) return true;
    if (log_) log_->error("cannot draw part of the interface: " + error);
    return false;
}

void UiPainter::buildRemainingKinds() {
    for (int k = 0; k < kKinds; ++k) ensureKind(k);
}

// Needs the context current. Handles and flags are reset so that create can run again; a stale
// indexCapacity_ would make flush take a new, empty index buffer for a filled one.
void UiPainter::destroy() {
    for (unsigned t : pageTextures_)
        if (t) glDeleteTextures(1, &t);
    pageTextures_.clear();
    pagesOf_ = 0;
    if (ibo_) glDeleteBuffers(1, &ibo_);
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
    for (unsigned& p : programs_) {
        if (p) glDeleteProgram(p);
        p = 0;
    }
    for (bool& failed : kindFailed_) failed = false;
    vao_ = vbo_ = ibo_ = 0;
    indexCapacity_ = 0;
}

// The library and the log are kept by pointer and used until end, so both must outlive the frame's
// drawing.
void UiPainter::begin(Vec2 screen, TextureLibrary& textures, Log& log) {
    screen_ = screen;
    textures_ = &textures;
    log_ = &log;
    vertices_.clear();
    // Both units start on the white texture, so that the tracked bindings match what OpenGL has
    // and use can skip needless binds.
    boundTexture_ = textures.white();
    boundAtlas_ = textures.white();
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    // Alpha has a source factor of one so that coverage adds up: a half-opaque panel over an empty
    // target leaves alpha 0.5, where the colour factors would leave 0.25.
    glEnable(GL_BLEND);
    // Premultiplying would be more exact, but straight alpha keeps the data's colours as written.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, boundTexture_);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, boundAtlas_);
}

// Zero means that the quad does not care about that unit, so its binding stays and the batch goes
// on. The flush must come before the new bind, or waiting quads would be drawn with the wrong
// texture.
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
    // Clockwise from the top left; the index pattern in flush relies on this order.
    vertices_.push_back(a);
    vertices_.push_back(tr);
    vertices_.push_back(b);
    vertices_.push_back(bl);
}

void UiPainter::rect(Vec2 min, Vec2 max, const Color& color, float cornerRadius, const std::string& texture) {
    if (!(max.x > min.x && max.y > min.y) || color.a <= 0.0f) return;
    unsigned tex = 0;
    // An unknown name gives the library's white texture, so the panel still appears in its plain
    // colour, through the textured program.
    if (!texture.empty()) tex = textures_->find(texture, *log_);
    use(tex, 0);
    // For a panel from (10, 20) to (110, 60) the centre is (60, 40) and the half size (50, 20);
    // the shader measures its edge distance from that centre.
    const Vec2 c = (min + max) * 0.5f, h = (max - min) * 0.5f;
    // A radius beyond half the shorter side would break the shape: 50 on a 100 by 40 panel becomes
    // 20, which gives round ends.
    const float r = std::clamp(cornerRadius, 0.0f, std::min(h.x, h.y));
    // One pixel of margin so that the anti-aliased edge is not cut off.
    const Vec2 lo = min - 1.0f, hi = max + 1.0f;
    // The texture spans the panel without its margin, so the coordinates run slightly outside
    // 0..1: on a 100 pixel width, from -0.01 to 1.01.
    const Vec2 uvLo = (lo - min) / (max - min), uvHi = (hi - min) / (max - min);
    const float mode = tex ? kModeTextured : kModeRect;
    const Vertex a{lo.x, lo.y, lo.x - c.x, lo.y - c.y, h.x, h.y, r, mode, color.r, color.g, color.b, color.a, uvLo.x, uvLo.y};
    const Vertex b{hi.x, hi.y, hi.x - c.x, hi.y - c.y, h.x, h.y, r, mode, color.r, color.g, color.b, color.a, uvHi.x, uvHi.y};
    quad(a, b);
}

// Keeps one texture per atlas page, made on first use and then updated from the page's dirty rows.
// Another atlas id drops them all, since the old pixels belong to other glyphs. After an upload
// boundAtlas_ is bound again, because quads may still be waiting for that page.
unsigned UiPainter::pageTexture(text::GlyphAtlas& atlas, int page) {
    if (pagesOf_ != atlas.id()) {
        for (unsigned t : pageTextures_)
            if (t) glDeleteTextures(1, &t);
        pageTextures_.clear();
        pagesOf_ = atlas.id();
    }
    if (pageTextures_.size() < atlas.pages().size()) pageTextures_.resize(atlas.pages().size(), 0);
    const text::GlyphAtlas::Page& p = atlas.pages()[size_t(page)];
    unsigned& tex = pageTextures_[size_t(page)];
    const GLenum format = p.colour ? GL_RGBA : GL_RED;
    if (!tex || p.dirtyBottom > p.dirtyTop) {
        glActiveTexture(GL_TEXTURE1);
        // Rows are tightly packed; the default alignment of 4 would skew a one-byte-per-pixel page
        // whose width is not a multiple of 4.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    }
    if (!tex) {
        glGenTextures(1, &tex);
        glBindTexture(GL_TEXTURE_2D, tex);
        // A page has one level only, and the default minifying filter wants mipmaps, without which
        // the texture would be incomplete.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexImage2D(GL_TEXTURE_2D, 0, p.colour ? GL_RGBA8 : GL_R8, p.width, p.height, 0, format, GL_UNSIGNED_BYTE,
                     p.pixels.data());
        atlas.markUploaded(page);
        glBindTexture(GL_TEXTURE_2D, boundAtlas_);
    } else if (p.dirtyBottom > p.dirtyTop) {
        // Only the rows that gained glyphs (or lost an evicted shelf) since the last upload.
        const size_t bpp = p.colour ? 4 : 1;
        glBindTexture(GL_TEXTURE_2D, tex);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, p.dirtyTop, p.width, p.dirtyBottom - p.dirtyTop, format, GL_UNSIGNED_BYTE,
                        p.pixels.data() + size_t(p.dirtyTop) * size_t(p.width) * bpp);
        atlas.markUploaded(page);
        glBindTexture(GL_TEXTURE_2D, boundAtlas_);
    }
    return tex;
}

void UiPainter::text(const UiTextCommand& t, text::TextEngine* engine) {
    // Empty text still passes when it has a caret, so an empty field shows where typing will go.
    if (!engine || t.pixelSize <= 0.5f || (t.text.empty() && !t.caret) || t.color.a <= 0.0f) return;
    text::Shaper& shaper = engine->shaper();
    text::GlyphAtlas& atlas = engine->atlas();
    const text::Style style = t.bold ? text::Style::Bold : text::Style::Regular;
    const int px = std::max(1, int(std::lround(t.pixelSize)));
    const float width = t.max.x - t.min.x;
    lines_.clear();
    if (t.wrap) text::wrapLines(shaper, t.text, style, px, width, lines_);
    else lines_.emplace_back(0, t.text.size());

    const text::LineMetrics m = engine->fonts().metrics(float(px), style);
    // The last line counts without its line gap. With an ascent of 16 and a descent of -4, one
    // line is 20 high; in a box from 0 to 40 its baseline lands at 10 + 16 = 26.
    const float blockHeight = float(lines_.size() - 1) * m.height + (m.ascent - m.descent);
    float baseline = std::round(t.min.y + (t.max.y - t.min.y - blockHeight) * 0.5f + m.ascent);
    const Color& c = t.color;

    // A scrolled field draws only inside its box (and inside the clip it already had).
    const bool wasClipped = clipping_;
    const Vec2 oldMin = clipMin_, oldMax = clipMax_;
    bool scrolled = false;

    for (size_t li = 0; li < lines_.size(); ++li) {
        const auto [begin, end] = lines_[li];
        const std::string_view s = std::string_view(t.text).substr(begin, end - begin);
        const text::ShapedLine& line = shaper.shape(s, px, style);
        // Caret, scrolling and underline belong to the first line only, and their offsets are
        // clamped to its length.
        const bool caretHere = (t.caret || t.scrollToCaret) && li == 0;
        const size_t caretAt = std::min(t.caretAt, s.size());
        // Right-to-left text starts at the right where left-to-right text starts at the left.
        const bool follow = caretHere && t.scrollToCaret;
        const float pen = text::linePen(line, t.align, t.min.x, t.max.x, follow, caretAt, t.startRight);
        if (follow && line.width > width && !scrolled) {
            scrolled = true;
            // The box is cut with the clip already in force. Where the two do not overlap, the
            // glm::max below turns the inverted result into an empty clip.
            const Vec2 lo = wasClipped ? glm::max(oldMin, t.min) : t.min;
            const Vec2 hi = wasClipped ? glm::min(oldMax, t.max) : t.max;
            clipTo(true, lo, glm::max(lo, hi));
        }
        int lastPage = -1;
        float invW = 1.0f, invH = 1.0f;
        for (const text::ShapedGlyph& g : line.glyphs) {
            const text::AtlasGlyph* q = atlas.glyph(g.face, g.glyph, px);
            if (!q || q->page < 0) continue;
            const text::GlyphAtlas::Page& page = atlas.pages()[size_t(q->page)];
            // A page with dirty rows is uploaded even if it was also the last glyph's page;
            // otherwise this quad could sample rows that do not hold its glyph yet.
            if (q->page != lastPage || page.dirtyBottom > page.dirtyTop) {
                use(0, pageTexture(atlas, q->page));
                lastPage = q->page;
                invW = 1.0f / float(page.width);
                invH = 1.0f / float(page.height);
            }
            // Rounding the pen position puts the bitmap on whole pixels across, so linear
            // filtering does not blur it sideways: 10 + 3.4 becomes 13, before the bitmap's own
            // left offset.
            const float x0 = std::round(pen + g.x) + q->left, y0 = baseline + g.y - q->top;
            const float mode = q->colour ? kModeColourGlyph : kModeGlyph;
            // Colour glyphs keep their own colours; only the text's opacity applies.
            const Color k = q->colour ? Color(1.0f, 1.0f, 1.0f, c.a) : c;
            const Vertex a{x0, y0, 0, 0, 0, 0, 0, mode, k.r, k.g, k.b, k.a, float(q->x) * invW, float(q->y) * invH};
            const Vertex b{x0 + float(q->w), y0 + float(q->h), 0, 0, 0, 0, 0, mode, k.r, k.g, k.b, k.a,
                           float(q->x + q->w) * invW, float(q->y + q->h) * invH};
            quad(a, b);
        }
        if (li == 0 && t.markEnd > t.markBegin) {
            // The composition is underlined until the input method commits it.
            const float xa = line.caretX(std::min(t.markBegin, s.size())), xb = line.caretX(std::min(t.markEnd, s.size()));
            // At 16 pixels this is 1, at 40 it is 2; the underline starts one thickness below the
            // baseline.
            const float thick = std::max(1.0f, std::round(float(px) * 0.06f));
            // In right-to-left text the end of the range can lie left of its start, so the two
            // positions are put in order; rect would drop an inverted box.
            rect(Vec2(pen + std::min(xa, xb), baseline + thick), Vec2(pen + std::max(xa, xb), baseline + 2 * thick), c,
                 0.0f);
        }
        if (caretHere && t.caret) {
            const float x = std::round(pen + line.caretX(caretAt));
            const float w = text::caretWidth(px);
            rect(Vec2(x + 1.0f, baseline - m.ascent * 0.92f), Vec2(x + 1.0f + w, baseline - m.descent * 0.5f), c, 0.0f);
        }
        baseline += m.height;
    }
    if (scrolled) clipTo(wasClipped, oldMin, oldMax);
}

// Rounds outwards so that partly covered pixels stay visible, and flips y because OpenGL counts
// from the bottom. On a 600 high screen, a clip from y 100 to 200 becomes y 400 with height 100;
// one wholly off the screen becomes empty.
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

// Compares with the current clip first, since each real change costs a flush. While clipping is
// off, the corners are ignored in the comparison.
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

void UiPainter::drawList(const UiDrawList& list, text::TextEngine* engine) {
    // Comes before any glyph of this list is asked for. Without an engine the panels are still
    // drawn and text skips itself.
    if (engine) engine->atlas().beginFrame();
    for (const UiDrawCommand& cmd : list.commands) {
        // Scroll lists clip their rows; a run of commands with the same clip shares one batch.
        clipTo(cmd.clipped, cmd.clipMin, cmd.clipMax);
        if (cmd.kind == UiDrawCommand::Kind::Rect) {
            const UiRectCommand& r = cmd.rect;
            rect(r.min, r.max, r.color, r.cornerRadius, r.texture);
        } else {
            text(cmd.text, engine);
        }
    }
    // Draws the last clipped batch and lifts the clip, so that it does not cut whatever is painted
    // next.
    clipTo(false, Vec2(0.0f), Vec2(0.0f));
}

void UiPainter::flush() {
    if (vertices_.empty()) return;
    if (!ensureKind(batchKind_)) {
        // Quads whose program cannot be built are dropped, so the rest of the interface still
        // appears.
        vertices_.clear();
        return;
    }
    const size_t quads = vertices_.size() / 4;
    glBindVertexArray(vao_);
    if (quads * 6 > indexCapacity_) {
        // Quads share one index pattern; it grows only when a frame holds more quads than ever.
        indexCapacity_ = std::max(indexCapacity_ * 2, quads * 6);
        indices_.resize(indexCapacity_);
        for (size_t q = 0; q < indexCapacity_ / 6; ++q) {
            const auto v = unsigned(q * 4);
            // Two triangles sharing the diagonal from top left to bottom right; quad 1 gives 4, 5,
            // 6 and 4, 6, 7.
            const unsigned pattern[6] = {v, v + 1, v + 2, v, v + 2, v + 3};
            std::copy(pattern, pattern + 6, indices_.begin() + ptrdiff_t(q * 6));
        }
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices_.size() * sizeof(unsigned)), indices_.data(),
                     GL_STATIC_DRAW);
    }
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    // New storage at each flush lets the driver keep the old data for draws still in progress
    // instead of waiting for them.
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices_.size() * sizeof(Vertex)), vertices_.data(), GL_STREAM_DRAW);
    glUseProgram(programs_[batchKind_]);
    // Uniforms belong to a program, so each kind needs the screen size for itself.
    glUniform2f(uScreen_[batchKind_], screen_.x, screen_.y);
    glDrawElements(GL_TRIANGLES, GLsizei(quads * 6), GL_UNSIGNED_INT, nullptr);
    glBindVertexArray(0);
    vertices_.clear();
}

// The flush comes first because the last quads still need blending and the clip. Depth testing and
// face culling stay off, so a pass that wants them must enable them itself.
void UiPainter::end() {
    flush();
    glDisable(GL_SCISSOR_TEST);
    clipping_ = false;
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
}

}  // namespace engine
