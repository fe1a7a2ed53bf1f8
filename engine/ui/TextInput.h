#pragma once
// A one-line text field: tap to focus, type, move the caret, backspace, paste; Enter or a tap
// elsewhere ends editing. Editing steps by grapheme clusters (a flag, an accented letter or a
// conjunct is one step), and an input method's composition is shown at the caret until it is
// committed.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Input.h"
#include "engine/ui/Text.h"

namespace engine {

class TextInput : public Component {
public:
    /// Grapheme clusters the field holds at most; 0 means no limit.
    int characterLimit = 0;
    /// Shown, in `placeholderColor`, while the field is empty.
    std::string placeholder;
    Color textColor{0.1f, 0.1f, 0.1f, 1.0f};
    Color placeholderColor{0.5f, 0.5f, 0.5f, 1.0f};
    float fontSize = 48.0f;  ///< canvas units
    /// The smallest size a long text shrinks to before it is cut (or, while edited, scrolled);
    /// 0 means 60 % of `fontSize`.
    float minFontSize = 0.0f;
    TextAlign align = TextAlign::Left;
    /// Inner space between the field's edges and its text, canvas units.
    float padding = 20.0f;
    bool interactable = true;

    /// The text as the player last left it (without a composition still in progress).
    const std::string& getText() const { return text_; }
    const std::string& text() const { return text_; }
    /// Replaces the text; it is cut to the character limit and the caret goes to its end.
    void setText(const std::string& text);

    /// Byte offset of the caret in the text, always at a cluster boundary.
    size_t caret() const { return caret_; }
    /// The input method's text being composed at the caret ("" when none).
    const std::string& composition() const { return composition_; }
    /// Byte offset of the input method's own cursor in `composition()`, at a character boundary.
    size_t compositionCaret() const { return compositionCaret_; }

    bool focused() const { return focused_; }
    /// Starts or ends editing (the UI system does this on taps; only one field has focus).
    void setFocused(bool on);
    /// Applies one typed event: text is inserted at the caret up to the limit (control
    /// characters dropped), Backspace and Delete remove a cluster, the arrows, Home and End move
    /// the caret, Paste inserts the clipboard's text, Enter and Escape end editing. While an
    /// input method composes, the editing keys are its own and leave the field as it is.
    void apply(const TextEvent& e);

    /// "text", "placeholder", "characterLimit", "color" (text), "placeholderColor", "fontSize",
    /// "minFontSize", "align", "padding", "interactable".
    void load(FieldReader& f) override;
    void onDisable() override;

private:
    friend class UiSystem;
    void insert(std::string_view typed);
    void endComposition();

    std::string text_;
    std::string composition_;
    size_t compositionCaret_ = 0;
    size_t caret_ = 0;
    bool focused_ = false;
};

}  // namespace engine
