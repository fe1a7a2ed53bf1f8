#pragma once
// What the UI asks to be drawn this frame, in screen pixels (origin top-left), back to front.
// The UI system fills it after the frame's late update; the renderer only reads it.
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

struct UiRectCommand {
    Vec2 min, max;          ///< pixels
    Color color;
    float cornerRadius = 0; ///< pixels
    /// Optional built-in texture name ("stripes", "checker", "arrow", ...), tinted by `color`.
    std::string texture;
};

struct UiTextCommand {
    Vec2 min, max;          ///< the box the text is laid out in, pixels
    std::string text;       ///< UTF-8; '\n' breaks lines
    Color color;
    float pixelSize = 24;   ///< font size in pixels
    int align = 1;          ///< 0 left, 1 centre, 2 right (vertically always centred)
    bool bold = false;
    bool wrap = false;
    bool caret = false;     ///< draw a caret after the last character
};

struct UiDrawCommand {
    enum class Kind { Rect, Text } kind;
    UiRectCommand rect;
    UiTextCommand text;
    /// When set, only the part inside [clipMin, clipMax] (pixels) shows: scroll lists clip
    /// their rows (a scissor rectangle is enough).
    bool clipped = false;
    Vec2 clipMin{0.0f}, clipMax{0.0f};
};

struct UiDrawList {
    std::vector<UiDrawCommand> commands;
    void clear() { commands.clear(); }
};

}  // namespace engine
