#pragma once
// Fitting text into a box: a line shrinks to a minimum size, then is cut at a grapheme-cluster
// boundary with an ellipsis; a wrapped block shrinks until its lines fit the box's height.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/text/Shaper.h"

namespace engine::text {

/// A name on one line: line breaks, tabs and every other control character become a space
/// (the caller's stored text stays as it is). Appends to `out` after clearing it.
void oneLine(std::string_view utf8, std::string& out);

/// What a line of text becomes in a box.
struct FittedLine {
    std::string text;   ///< the text, or its start with an ellipsis
    int pixelSize = 0;  ///< the size it is drawn at
    float width = 0;    ///< its shaped width at that size, pixels
    bool cut = false;   ///< an ellipsis replaced its end
};

/// Fits one line into `boxWidth` pixels: at `pixelSize` when it fits, else at the largest size
/// down to `minPixelSize` that fits, else at `minPixelSize` cut with "…" (a text too long for
/// even the ellipsis alone becomes empty). With `cut` false it only shrinks (an edited field
/// scrolls instead). `out.text` keeps its storage from call to call.
void fitLine(Shaper& shaper, std::string_view text, Style style, float boxWidth, int pixelSize, int minPixelSize,
             bool cut, FittedLine& out);

/// The x where a line `width` pixels wide starts in [left, right] for `align` (0 left, 1 centre,
/// 2 right). A right-to-left line swaps left and right: it starts where a left-to-right one ends.
float lineStart(int align, bool rtl, float left, float right, float width);

/// Width of a text field's caret at `pixelSize`, pixels.
float caretWidth(int pixelSize);

/// The x where `line` is drawn in [left, right], whole pixels: `lineStart`, except that a line
/// wider than the box that `followCaret` is shifted so that the caret before byte `caretAt`
/// (and the caret's own width) stays inside the box.
/// With `startRight` (a mirrored screen) every line starts as a right-to-left one does.
float linePen(const ShapedLine& line, int align, float left, float right, bool followCaret, size_t caretAt,
              bool startRight = false);

/// Byte ranges [begin, end) of the lines of `text` at `pixelSize`: broken at '\n' and, past
/// `maxWidth`, at the last space before it (a word wider than the line is broken between
/// clusters). `out` is cleared first.
void wrapLines(Shaper& shaper, std::string_view text, Style style, int pixelSize, float maxWidth,
               std::vector<std::pair<size_t, size_t>>& out);

/// The largest size from `pixelSize` down to `minPixelSize` at which the wrapped block fits
/// `boxWidth` x `boxHeight` (`minPixelSize` when none does).
int fitWrapped(Shaper& shaper, std::string_view text, Style style, float boxWidth, float boxHeight, int pixelSize,
               int minPixelSize, std::vector<std::pair<size_t, size_t>>& lines);

}  // namespace engine::text
