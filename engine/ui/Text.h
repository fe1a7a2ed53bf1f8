#pragma once
// A text widget on a canvas object: what it says, in which colour, size and alignment.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

enum class TextAlign { Left, Center, Right };

/// Reads "align": "left" | "center" | "right"; reports any other value and leaves `out` alone.
void readTextAlign(FieldReader& f, TextAlign& out);

class Text : public Component {
public:
    /// Shown from the next frame; every change is reported to the trace.
    void setText(const std::string& text);
    const std::string& text() const { return text_; }
    void setColor(const Color& c);
    const Color& color() const { return color_; }

    float fontSize = 48.0f;  ///< canvas units (the canvas is 1080 units wide)
    /// A line too wide for its box shrinks down to this size before it is cut with an ellipsis;
    /// 0 means 60 % of `fontSize`. A text always stays on one line unless it wraps.
    float minFontSize = 0.0f;
    TextAlign align = TextAlign::Center;
    bool bold = false;
    /// Lines wrap at the widget's width (and break at '\n') when set; the block shrinks to fit
    /// the box's height.
    bool wrap = false;

    /// "text", "color", "fontSize", "minFontSize", "bold", "wrap", "align": "left" | "center" | "right".
    void load(FieldReader& f) override;

private:
    std::string text_;
    Color color_{1.0f, 1.0f, 1.0f, 1.0f};
};

}  // namespace engine
