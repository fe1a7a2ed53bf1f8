/*
 * Fits text into boxes by shaping candidate strings and comparing their widths with the box, with
 * 0.01 pixel allowed for rounding. fitLine() lowers the size and then cuts, fitWrapped() repeats
 * wrapLines() at smaller sizes, and linePen() places a shaped line through lineStart().
 * Measurements go through the shaper's cache, so repeating a fit costs only lookups while its
 * lines stay cached.
 */
#include "engine/text/TextLayout.h"

#include <algorithm>
#include <cmath>

#include "engine/text/Graphemes.h"
#include "engine/text/Utf8.h"

namespace engine::text {

namespace {

constexpr std::string_view kEllipsis = "\xE2\x80\xA6";

bool control(uint32_t c) { return c < 0x20 || (c >= 0x7F && c < 0xA0) || c == 0x2028 || c == 0x2029; }

}  // namespace

void oneLine(std::string_view s, std::string& out) {
    out.clear();
    for (size_t i = 0; i < s.size();) {
        const size_t at = i;
        const uint32_t c = utf8::next(s, i);
        // Each control becomes one space, so "\r\n" gives two. A genuine U+FFFD takes three bytes
        // and is copied unchanged by the last branch.
        if (control(c)) out.push_back(' ');
        else if (c == 0xFFFD && i - at == 1) out.append("\xEF\xBF\xBD");  // a malformed byte: the replacement mark
        else out.append(s.substr(at, i - at));
    }
}

void fitLine(Shaper& shaper, std::string_view text, Style style, float boxWidth, int px, int minPx, bool cut,
             FittedLine& out) {
    minPx = std::max(1, std::min(minPx, px));
    out.cut = false;
    const float limit = std::max(0.0f, boxWidth) + 0.01f;
    float width = shaper.shape(text, px, style).width;
    int size = px;
    // Widths scale with the size, so one guess lands close; then step down until it fits.
    if (width > limit && size > minPx) {
        // Size 40 with a width of 200 and a limit of 150 gives 30. The cap is px - 1 because px
        // has already failed.
        size = std::clamp(int(std::floor(float(px) * limit / width)), minPx, px - 1);
        width = shaper.shape(text, size, style).width;
        while (width > limit && size > minPx) width = shaper.shape(text, --size, style).width;
    }
    out.pixelSize = size;
    out.width = width;
    if (width <= limit || !cut) {
        out.text.assign(text);
        return;
    }
    // Still too wide at the smallest size: the longest run of whole clusters that fits with "…".
    thread_local std::vector<size_t> bounds;  // kept: a cut name is fitted again every frame
    graphemeBoundaries(text, bounds);
    auto trimmed = [&](size_t end) {
        while (end > 0 && text[end - 1] == ' ') --end;
        return end;
    };
    auto widthWith = [&](size_t clusters) {
        // `text` must not view out.text: each probe overwrites it.
        out.text.assign(text.substr(0, trimmed(bounds[clusters])));
        out.text.append(kEllipsis);
        return shaper.shape(out.text, size, style).width;
    };
    // The full text is known not to fit, so hi starts valid. With 8 clusters of which 5 fit, the
    // probes 4, 6 and 5 leave lo at 5.
    size_t lo = 0, hi = bounds.size() - 1;  // clusters kept: lo fits (or is 0), hi does not
    while (hi - lo > 1) {
        const size_t mid = (lo + hi) / 2;
        if (widthWith(mid) <= limit) lo = mid;
        else hi = mid;
    }
    out.width = widthWith(lo);
    out.cut = true;
    if (out.width > limit) {
        out.text.clear();
        out.width = 0;
    }
}

float lineStart(int align, bool rtl, float left, float right, float width) {
    if (rtl && align != 1) align = 2 - align;
    if (align == 0) return left;
    if (align == 2) return right - width;
    return left + (right - left - width) * 0.5f;
}

float caretWidth(int px) { return std::max(2.0f, std::round(float(px) * 0.07f)); }

float linePen(const ShapedLine& line, int align, float left, float right, bool followCaret, size_t caretAt,
              bool startRight) {
    float pen = lineStart(align, line.rtl || startRight, left, right, line.width);
    if (followCaret && line.width > right - left) {
        // Scrolled: the line's own start edge at the box's, then just far enough that the caret shows.
        const float cx = line.caretX(std::min(caretAt, line.bytes));
        const float room = caretWidth(line.pixelSize) + 2.0f;
        pen = line.rtl ? right - line.width : left;
        // In [0, 100] at size 20 the room is 4, so a caret at 150 in a left-to-right line moves
        // the pen to -54 and shows at 96. The left edge is tested last and wins in a box too
        // narrow for both.
        if (pen + cx > right - room) pen = right - room - cx;
        if (pen + cx < left) pen = left - cx;
    }
    return std::round(pen);
}

void wrapLines(Shaper& shaper, std::string_view s, Style style, int px, float maxWidth,
               std::vector<std::pair<size_t, size_t>>& out) {
    out.clear();
    size_t start = 0;
    // The `<=` gives an empty text, or one ending in '\n', an empty last line: "a\n" yields [0, 1)
    // and [2, 2).
    while (start <= s.size()) {
        size_t end = s.find('\n', start);
        if (end == std::string_view::npos) end = s.size();
        // One paragraph: take words while the line fits.
        size_t lineStart = start;
        while (true) {
            const std::string_view rest = s.substr(lineStart, end - lineStart);
            if (shaper.shape(rest, px, style).width <= maxWidth + 0.01f) {
                out.emplace_back(lineStart, end);
                break;
            }
            size_t cutAt = lineStart;
            for (size_t sp = s.find(' ', lineStart); sp != std::string_view::npos && sp < end; sp = s.find(' ', sp + 1)) {
                if (sp == lineStart) continue;
                // Measured as a whole from the line's start, because joining and kerning keep word
                // widths from simply adding up.
                if (shaper.shape(s.substr(lineStart, sp - lineStart), px, style).width > maxWidth + 0.01f) break;
                cutAt = sp;
            }
            // The space broken at belongs to neither line.
            size_t next = cutAt + 1;
            if (cutAt == lineStart) {
                // A word wider than the line: as many clusters as fit, at least one.
                std::vector<size_t> b;
                graphemeBoundaries(rest, b);
                // One cluster is kept even if it is too wide; otherwise the line would never
                // advance.
                size_t keep = 1;
                while (keep + 1 < b.size() && shaper.shape(rest.substr(0, b[keep + 1]), px, style).width <= maxWidth + 0.01f)
                    ++keep;
                cutAt = lineStart + b[std::min(keep, b.size() - 1)];
                next = cutAt;
            }
            out.emplace_back(lineStart, cutAt);
            lineStart = next;
            if (lineStart >= end) break;
        }
        start = end + 1;
    }
    if (out.empty()) out.emplace_back(0, 0);
}

int fitWrapped(Shaper& shaper, std::string_view text, Style style, float boxWidth, float boxHeight, int px, int minPx,
               std::vector<std::pair<size_t, size_t>>& lines) {
    minPx = std::max(1, std::min(minPx, px));
    for (int size = px;; --size) {
        wrapLines(shaper, text, style, size, boxWidth, lines);
        const LineMetrics m = shaper.fonts().metrics(float(size), style);
        // wrapLines() gives at least one line, so the subtraction cannot wrap. With height 30,
        // ascent 22 and descent -6, three lines take 60 + 28 = 88.
        const float height = float(lines.size() - 1) * m.height + (m.ascent - m.descent);
        // A single cluster can still be wider than the box, so height alone does not decide.
        bool wide = false;
        for (const auto& [b, e] : lines)
            if (shaper.shape(text.substr(b, e - b), size, style).width > boxWidth + 0.01f) wide = true;
        if ((height <= boxHeight + 0.01f && !wide) || size <= minPx) return size;
    }
}

}  // namespace engine::text
