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
    std::string text;       ///< UTF-8, already fitted to the box; '\n' breaks lines when `wrap`
    Color color;
    float pixelSize = 24;   ///< font size in pixels (whole pixels once fitted)
    /// 0 left, 1 centre, 2 right (vertically always centred). A right-to-left text swaps left
    /// and right: it starts where a left-to-right one would end.
    int align = 1;
    /// Laid out right to left (a mirrored screen): every line starts at the right, whatever
    /// its own direction, as an Arabic screen lines up a Latin name with its Arabic labels.
    bool startRight = false;
    bool bold = false;
    bool wrap = false;
    bool caret = false;     ///< draw a caret at byte `caretAt` (past the end: after the text)
    size_t caretAt = size_t(-1);
    /// Bytes [markBegin, markEnd) are an input method's composition, drawn underlined.
    size_t markBegin = 0, markEnd = 0;
    /// A line wider than its box is shifted so that the caret shows (the command is clipped).
    bool scrollToCaret = false;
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
