/*
 * Ties a popup's scale animation to its object's active state: enabling starts the growth, and the
 * end of the shrink switches the object off, so a later activation can open it again.
 */
#include "game/ranking/PopupBase.h"

#include "engine/core/FieldReader.h"
#include "engine/core/Object.h"
#include "engine/ui/Tween.h"

void PopupBase::loadPopup(engine::FieldReader& f) { f.require("popup") && f.readObject("popup", popup); }

void PopupBase::onEnable() {
    // A duplicate that removed itself at creation takes no part.
    if (object().destroyRequested()) return;
    OpenPopup();
    if (!activatedBefore_) {
        activatedBefore_ = true;
        onFirstActivation();
    }
}

void PopupBase::OpenPopup() {
    engine::Object* panel = popup.get();
    if (!panel) return;
    panel->setLocalScale(engine::Vec3(0.0f));
    engine::Tween::scale(*panel, engine::Vec3(1.0f), kOpenSeconds, engine::Ease::OutBack, {});
}

void PopupBase::ClosePopup() {
    engine::Object* panel = popup.get();
    if (!panel) return;
    // The object may be destroyed while the panel shrinks, so the callback holds a handle and does
    // nothing once it is gone.
    engine::ObjectHandle self(&object());
    engine::Tween::scale(*panel, engine::Vec3(0.0f), kCloseSeconds, engine::Ease::OutExpo, [self] {
        if (engine::Object* o = self.get()) o->setActive(false);
    });
}
