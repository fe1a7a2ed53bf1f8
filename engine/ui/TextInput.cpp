#include "engine/ui/TextInput.h"

#include "engine/core/FieldReader.h"
#include "engine/core/Runtime.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/Utf8.h"

namespace engine {

void TextInput::setText(const std::string& text) {
    text_ = text;
    if (characterLimit > 0) text_.resize(utf8::prefixBytes(text_, size_t(characterLimit)));
}

void TextInput::setFocused(bool on) {
    if (on && !interactable) return;
    if (UiSystem* ui = runtime().system<UiSystem>()) {
        if (on) ui->setFocus(this);
        else if (ui->focusedInput() == this) ui->setFocus(nullptr);
        return;
    }
    focused_ = on;
}

void TextInput::apply(const TextEvent& e) {
    switch (e.key) {
        case Key::Backspace:
            utf8::popBack(text_);
            return;
        case Key::Enter:
        case Key::Escape:
            setFocused(false);
            return;
        case Key::None:
            break;
    }
    size_t have = characterLimit > 0 ? utf8::length(text_) : 0;
    const std::string_view in = e.text;
    for (size_t i = 0; i < in.size();) {
        const size_t start = i;
        const uint32_t cp = utf8::next(in, i);
        if (cp < 0x20 || cp == 0x7F) continue;  // a one-line field takes no control characters
        if (characterLimit > 0 && have >= size_t(characterLimit)) break;
        text_.append(in.substr(start, i - start));
        ++have;
    }
}

void TextInput::onDisable() { setFocused(false); }

void TextInput::load(FieldReader& f) {
    f.read("placeholder", placeholder);
    if (f.read("characterLimit", characterLimit) && characterLimit < 0) {
        f.report("characterLimit", "must be 0 (no limit) or more");
        characterLimit = 0;
    }
    std::string t;
    if (f.read("text", t)) setText(t);
    f.readColor("color", textColor);
    f.readColor("placeholderColor", placeholderColor);
    f.read("fontSize", fontSize);
    f.read("padding", padding);
    f.read("interactable", interactable);
    readTextAlign(f, align);
}

}  // namespace engine
