#pragma once
// The message popup: one line of text and an OK button.
#include <string>

#include "game/ranking/PopupBase.h"

namespace engine {
class Text;
}

class NotificationPopup : public PopupBase {
public:
    /// The message line.
    engine::Handle<engine::Text> titleText;

    /// Sets the message, then switches the popup on (which opens it when it was closed; an open
    /// or closing popup only changes its text).
    void ShowInfo(const std::string& text);
    /// OK: closes the popup.
    void TouchOkie();

    void load(engine::FieldReader& f) override;
};
