#include "engine/ui/Text.h"

#include "engine/core/FieldReader.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"

namespace engine {

void Text::setText(const std::string& text) {
    text_ = text;
    Trace& t = runtime().trace();
    if (t.enabled()) t.emit("text", {{"object", object().name()}, {"text", text}});
}

void Text::setColor(const Color& c) { color_ = c; }

void Text::load(FieldReader& f) {
    f.read("text", text_);
    f.readColor("color", color_);
    f.read("fontSize", fontSize);
    f.read("bold", bold);
    f.read("wrap", wrap);
    std::string a;
    if (f.read("align", a)) {
        if (a == "left") align = TextAlign::Left;
        else if (a == "center") align = TextAlign::Center;
        else if (a == "right") align = TextAlign::Right;
        else f.report("align", "must be \"left\", \"center\" or \"right\"");
    }
}

}  // namespace engine
