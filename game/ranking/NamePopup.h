#pragma once
// The change-name popup: edits the display name the menu shows.
#include <string>

#include "game/ranking/Notification.h"
#include "game/ranking/PopupBase.h"

namespace engine {
class TextInput;
}

class NamePopup : public PopupBase {
public:
    /// The name being edited.
    engine::Handle<engine::TextInput> infName;
    /// Fired after a new name has been stored.
    Notification OnChangeName;

    /// OK: trims the typed name, stores it, announces it, then closes.
    void TouchOkie();
    /// Close: the typed text is kept in the field but not stored.
    void TouchClose();

    /// White space removed at both ends (ASCII and the Unicode spaces), nothing else.
    static std::string trimWhiteSpace(const std::string& text);

    void load(engine::FieldReader& f) override;

protected:
    /// Fills the field with the current name; later openings leave it as the player left it.
    void onFirstActivation() override;
};
