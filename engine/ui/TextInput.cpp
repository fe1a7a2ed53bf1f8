#include "engine/ui/TextInput.h"

#include "engine/core/FieldReader.h"
#include "engine/core/Platform.h"
#include "engine/core/Runtime.h"
#include "engine/core/ScreenChanges.h"
#include "engine/text/Graphemes.h"
#include "engine/text/Utf8.h"
#include "engine/ui/UiSystem.h"

namespace engine {

namespace {

/// The typed text without control characters (a one-line field takes none) and without
/// malformed bytes, so that what is stored is always well-formed UTF-8.
std::string withoutControls(std::string_view in) {
    std::string out;
    for (size_t i = 0; i < in.size();) {
        const size_t start = i;
        const uint32_t cp = utf8::next(in, i);
        if (cp < 0x20 || (cp >= 0x7F && cp < 0xA0) || cp == 0x2028 || cp == 0x2029) continue;
        if (cp == 0xFFFD && i - start < 3) continue;  // a stray byte, not the replacement mark itself
        out.append(in.substr(start, i - start));
    }
    return out;
}

}  // namespace

void TextInput::setText(const std::string& text) {
    const std::string before = text_;
    text_ = text;
    if (characterLimit > 0) text_.resize(text::graphemePrefix(text_, size_t(characterLimit)));
    caret_ = text_.size();
    endComposition();
    if (text_ != before) ScreenChanges::note();
}

void TextInput::endComposition() {
    composition_.clear();
    compositionCaret_ = 0;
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

void TextInput::insert(std::string_view typed) {
    std::string add = withoutControls(typed);
    if (add.empty()) return;
    const std::string before = text_.substr(0, caret_), after = text_.substr(caret_);
    if (characterLimit > 0) {
        // At most the clusters the limit leaves room for (a long paste is cut at once); one
        // more is tried when there is none, as a mark may join the cluster before it.
        const size_t have = text::graphemeCount(text_), limit = size_t(characterLimit);
        add.resize(text::graphemePrefix(add, have < limit ? limit - have : 1));
    }
    // Whole clusters of the typed text, as many as fit once they meet the text around them.
    while (!add.empty()) {
        const std::string candidate = before + add + after;
        if (characterLimit <= 0 || text::graphemeCount(candidate) <= size_t(characterLimit)) {
            text_ = candidate;
            caret_ = before.size() + add.size();
            // Typed text that joins the cluster after it (a mark before a mark): the caret goes
            // past that cluster, so that it stays on a boundary.
            if (caret_ < text_.size() && text::previousGrapheme(text_, caret_ + 1) != caret_)
                caret_ = text::nextGrapheme(text_, caret_);
            return;
        }
        add.resize(text::previousGrapheme(add, add.size()));
    }
}

void TextInput::apply(const TextEvent& e) {
    // What the field draws (its text, caret or composition) may change with any event; a still
    // screen is only drawn again when a change is noted.
    ScreenChanges::note();
    // The input method moves through and deletes from its own text; the field waits for the result.
    const bool composing = !composition_.empty();
    switch (e.key) {
        case Key::Backspace:
        case Key::Delete:
        case Key::Left:
        case Key::Right:
        case Key::Home:
        case Key::End:
            if (composing) return;
            break;
        default:
            break;
    }
    switch (e.key) {
        case Key::Backspace:
            if (caret_ > 0) {
                const size_t from = text::previousGrapheme(text_, caret_);
                text_.erase(from, caret_ - from);
                caret_ = from;
            }
            return;
        case Key::Delete:
            if (caret_ < text_.size()) text_.erase(caret_, text::nextGrapheme(text_, caret_) - caret_);
            return;
        case Key::Left:
            caret_ = text::previousGrapheme(text_, caret_);
            return;
        case Key::Right:
            caret_ = text::nextGrapheme(text_, caret_);
            return;
        case Key::Home:
            caret_ = 0;
            return;
        case Key::End:
            caret_ = text_.size();
            return;
        case Key::Paste:
            insert(runtime().platform().clipboard());
            return;
        case Key::Compose:
            composition_ = withoutControls(e.text);
            compositionCaret_ = e.cursor < 0 ? composition_.size() : utf8::prefixBytes(composition_, size_t(e.cursor));
            return;
        case Key::Enter:
        case Key::Escape:
            setFocused(false);
            return;
        case Key::None:
            break;
    }
    // Committed text ends any composition: it is the composition's result.
    endComposition();
    insert(e.text);
}

void TextInput::onDisable() { setFocused(false); }

void TextInput::load(FieldReader& f) {
    if (f.read("placeholder", placeholder)) placeholder = runtime().strings().translate(placeholder);
    if (f.read("characterLimit", characterLimit) && characterLimit < 0) {
        f.report("characterLimit", "must be 0 (no limit) or more");
        characterLimit = 0;
    }
    std::string t;
    if (f.read("text", t)) setText(t);
    f.readColor("color", textColor);
    f.readColor("placeholderColor", placeholderColor);
    f.read("fontSize", fontSize);
    f.read("minFontSize", minFontSize);
    f.read("padding", padding);
    f.read("interactable", interactable);
    readTextAlign(f, align);
}

}  // namespace engine
