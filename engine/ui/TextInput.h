#pragma once
// A one-line text field: tap to focus, type, backspace; Enter or a tap elsewhere ends editing.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Input.h"
#include "engine/ui/Text.h"

namespace engine {

class TextInput : public Component {
public:
    /// Characters (code points) the field holds at most; 0 means no limit.
    int characterLimit = 0;
    /// Shown, in `placeholderColor`, while the field is empty.
    std::string placeholder;
    Color textColor{0.1f, 0.1f, 0.1f, 1.0f};
    Color placeholderColor{0.5f, 0.5f, 0.5f, 1.0f};
    float fontSize = 48.0f;  ///< canvas units
    TextAlign align = TextAlign::Left;
    /// Inner space between the field's edges and its text, canvas units.
    float padding = 20.0f;
    bool interactable = true;

    /// The text as the player last left it.
    const std::string& getText() const { return text_; }
    const std::string& text() const { return text_; }
    /// Replaces the text; it is cut to the character limit.
    void setText(const std::string& text);

    bool focused() const { return focused_; }
    /// Starts or ends editing (the UI system does this on taps; only one field has focus).
    void setFocused(bool on);
    /// Applies one typed event: text is appended up to the limit (control characters dropped),
    /// backspace removes the last character, Enter and Escape end editing.
    void apply(const TextEvent& e);

    /// "text", "placeholder", "characterLimit", "color" (text), "placeholderColor", "fontSize",
    /// "align", "padding", "interactable".
    void load(FieldReader& f) override;
    void onDisable() override;

private:
    friend class UiSystem;
    std::string text_;
    bool focused_ = false;
};

}  // namespace engine
