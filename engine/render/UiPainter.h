#pragma once
// Draws the UI's draw list (and the ad overlay) in window pixels: rounded rectangles by signed
// distance, and text as the text module shapes it, from the pages of its glyph atlas, all
// alpha-blended in order. Each atlas page is one texture; the rows a page gained since the last
// frame are uploaded before the glyphs on them are drawn.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/text/TextEngine.h"
#include "engine/ui/UiDrawList.h"

namespace engine {

class Log;
class TextureLibrary;

class UiPainter {
public:
    UiPainter();
    ~UiPainter();
    /// Needs a current OpenGL context; false with `error` when the shader fails.
    bool create(std::string& error);
    /// Builds the programs of the kinds no quad has needed yet (the window's loop has the time
    /// once the first frame is up, before the screens that show text and pictures).
    void buildRemainingKinds();
    void destroy();

    /// Starts a pass over a `screen`-pixel target; blending on, depth off.
    void begin(Vec2 screen, TextureLibrary& textures, Log& log);
    /// A rectangle with rounded corners, optionally textured (tinted by `color`).
    void rect(Vec2 min, Vec2 max, const Color& color, float cornerRadius, const std::string& texture = {});
    /// Shapes and draws a text command (nothing when `text` is null).
    void text(const UiTextCommand& t, text::TextEngine* text);
    /// Everything in the list, back to front; starts a frame of the glyph atlas.
    void drawList(const UiDrawList& list, text::TextEngine* text);
    /// Sends what is queued to the GPU.
    void end();

    /// A scissor box in OpenGL's window coordinates (origin bottom-left), whole pixels.
    struct ScissorBox {
        int x = 0, y = 0, width = 0, height = 0;
        bool operator==(const ScissorBox&) const = default;
    };
    /// The box that shows what lies inside [clipMin, clipMax] (UI pixels, origin top-left) on a
    /// `screen`-pixel target: partly covered pixels are kept, the box stays on the target.
    static ScissorBox scissorFor(Vec2 clipMin, Vec2 clipMax, Vec2 screen);

private:
    struct Vertex {
        float x, y, lx, ly, hw, hh, radius;
        float mode;  ///< the quad's kind, which picks its program (0 rect, 1 textured rect, 2 glyph, 3 colour glyph)
        float r, g, b, a, u, v;
    };
    /// The texture of an atlas page, created or brought up to date (unit 1 keeps its binding).
    unsigned pageTexture(text::GlyphAtlas& atlas, int page);
    void quad(const Vertex& topLeft, const Vertex& bottomRight);
    void use(unsigned rectTexture, unsigned atlas);
    void flush();
    /// Switches clipping (flushing what was queued under the previous clip).
    void clipTo(bool clipped, Vec2 clipMin, Vec2 clipMax);

    /// Kinds of quads (the vertices' mode): plain rectangle, textured rectangle, glyph. Each has
    /// its own program, which leaves out what the others need.
    static constexpr int kKinds = 4;
    /// Builds the program of one kind; a kind that fails is not tried again.
    bool buildKind(int kind, std::string& error);
    /// The kind's program, built now if it is still to be made; false (said once) when it fails.
    bool ensureKind(int kind);
    unsigned programs_[kKinds] = {};
    bool kindFailed_[kKinds] = {};
    int uScreen_[kKinds] = {-1, -1, -1, -1};
    int batchKind_ = 0;  ///< the kind of the quads queued
    unsigned vao_ = 0, vbo_ = 0, ibo_ = 0;
    size_t indexCapacity_ = 0;
    std::vector<Vertex> vertices_;
    std::vector<unsigned> indices_;
    std::vector<unsigned> pageTextures_;
    uint64_t pagesOf_ = 0;  ///< the id of the atlas the page textures belong to
    std::vector<std::pair<size_t, size_t>> lines_;
    unsigned boundTexture_ = 0, boundAtlas_ = 0;
    TextureLibrary* textures_ = nullptr;
    Log* log_ = nullptr;
    Vec2 screen_{0.0f};
    bool clipping_ = false;
    Vec2 clipMin_{0.0f}, clipMax_{0.0f};
};

}  // namespace engine
