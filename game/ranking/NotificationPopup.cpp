/*
 * Puts a message into the popup's text and switches its object on, leaving the opening and closing
 * animation to the base class.
 */
#include "game/ranking/NotificationPopup.h"

#include "engine/core/FieldReader.h"
#include "engine/core/Object.h"
#include "engine/ui/Text.h"

void NotificationPopup::load(engine::FieldReader& f) {
    loadPopup(f);
    f.require("titleText") && f.readComponent("titleText", titleText);
}

void NotificationPopup::ShowInfo(const std::string& text) {
    if (titleText) titleText->setText(text);
    object().setActive(true);
}

void NotificationPopup::TouchOkie() { ClosePopup(); }
