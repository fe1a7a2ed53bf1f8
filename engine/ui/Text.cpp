/*
 * Holds a text and its colour, noting a screen change when a setter really alters one of them.
 * Loading fills the fields straight from the scene data and translates the text, and alignment is
 * parsed by a free function that other widgets share.
 */
#include "engine/ui/Text.h"

#include "engine/core/FieldReader.h"
#include "engine/core/ScreenChanges.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"

namespace engine {

void Text::setText(const std::string& text) {
    // Compared before the assignment, after which the two would always be equal.
    if (text != text_) ScreenChanges::note();
    text_ = text;
    Trace& t = runtime().trace();
    if (t.enabled()) t.emit("text", {{"object", object().name()}, {"text", text}});
}

void Text::setColor(const Color& c) {
    if (c != color_) ScreenChanges::note();
    color_ = c;
}

void readTextAlign(FieldReader& f, TextAlign& out) {
    std::string a;
    // Without a readable "align", `out` keeps the value it came with, so a widget's own default
    // survives.
    if (!f.read("align", a)) return;
    if (a == "left") out = TextAlign::Left;
    else if (a == "center") out = TextAlign::Center;
    else if (a == "right") out = TextAlign::Right;
    else f.report("align", "must be \"left\", \"center\" or \"right\"");
}

void Text::load(FieldReader& f) {
    // Scene files say their texts in English; the player reads them in the chosen language.
    if (f.read("text", text_)) text_ = runtime().strings().translate(text_);
    f.readColor("color", color_);
    f.read("fontSize", fontSize);
    f.read("minFontSize", minFontSize);
    f.read("bold", bold);
    f.read("wrap", wrap);
    readTextAlign(f, align);
}

}  // namespace engine
