#pragma once
// Draws the UI's draw list (and the ad overlay) in window pixels: rounded rectangles by signed
// distance, text from glyph atlases baked from the UI's fonts, all alpha-blended in order.
//
// An atlas holds only the glyphs its texts have shown so far: a menu's dozen labels need a few
// dozen glyphs, not the two hundred of ASCII and Latin-1 at every size, so a new screen bakes in
// a millisecond or two and the atlases stay small. A text with a glyph not baked yet bakes its
// atlas again, with the new glyphs added, before it is drawn.
#include <bitset>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/ui/Font.h"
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
    void destroy();

    /// Starts a pass over a `screen`-pixel target; blending on, depth off.
    void begin(Vec2 screen, TextureLibrary& textures, Log& log);
    /// A rectangle with rounded corners, optionally textured (tinted by `color`).
    void rect(Vec2 min, Vec2 max, const Color& color, float cornerRadius, const std::string& texture = {});
    /// Lays out and draws a text command with `font` (nothing when null).
    void text(const UiTextCommand& t, const Font* font);
    /// Everything in the list, back to front; texts use `regular` or `bold`.
    void drawList(const UiDrawList& list, const Font* regular, const Font* bold);
    /// Sends what is queued to the GPU.
    void end();

    /// Glyph atlases are baked at the nearest of these pixel heights (at or above the asked
    /// size), then scaled down a little.
    static float atlasSizeFor(float pixelSize);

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
        float mode;  ///< the quad's kind, which picks its program (0 rect, 1 textured rect, 2 glyph)
        float r, g, b, a, u, v;
    };
    struct Atlas {
        const Font* font;
        float size;
        GlyphAtlas glyphs;  ///< without its pixels once they are on the GPU
        unsigned texture = 0;
        std::vector<uint32_t> codepoints;  ///< baked, or to be baked when `stale`
        std::bitset<257> listed;           ///< which of them are listed: Latin-1, then U+FFFD
        bool stale = false;
    };
    /// The atlas of a font at the bucket of `pixelSize`, added (still empty) on first use.
    Atlas* atlasFor(const Font& font, float pixelSize);
    /// Lists the glyphs of `text` that the atlas lacks (of those a full atlas would hold).
    static void want(Atlas& atlas, std::string_view text);
    /// Bakes a stale atlas with every glyph it lists and uploads it; needs texture unit 1 active.
    void bake(Atlas& atlas);
    void quad(const Vertex& topLeft, const Vertex& bottomRight);
    void use(unsigned rectTexture, unsigned atlas);
    void flush();
    /// Switches clipping (flushing what was queued under the previous clip).
    void clipTo(bool clipped, Vec2 clipMin, Vec2 clipMax);

    /// Kinds of quads (the vertices' mode): plain rectangle, textured rectangle, glyph. Each has
    /// its own program, which leaves out what the others need.
    static constexpr int kKinds = 3;
    unsigned programs_[kKinds] = {};
    int uScreen_[kKinds] = {-1, -1, -1};
    int batchKind_ = 0;  ///< the kind of the quads queued
    unsigned vao_ = 0, vbo_ = 0, ibo_ = 0;
    size_t indexCapacity_ = 0;
    std::vector<Vertex> vertices_;
    std::vector<unsigned> indices_;
    std::vector<std::unique_ptr<Atlas>> atlases_;
    std::vector<TextLine> lines_;
    unsigned boundTexture_ = 0, boundAtlas_ = 0;
    TextureLibrary* textures_ = nullptr;
    Log* log_ = nullptr;
    Vec2 screen_{0.0f};
    bool clipping_ = false;
    Vec2 clipMin_{0.0f}, clipMax_{0.0f};
};

}  // namespace engine
