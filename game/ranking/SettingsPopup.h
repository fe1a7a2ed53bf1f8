#pragma once
// The settings popup of the menu: master volume, music and sound-effect mutes, full screen.
// Every touch takes effect at once and is kept in the settings store, so the next launch starts
// as the player left it; the labels follow the store, also when a key (F11) changes full screen
// while the popup is open.
#include <cstdint>

#include "game/ranking/PopupBase.h"

namespace engine {
class Text;
}

class SettingsPopup : public PopupBase {
public:
    /// One touch of the volume buttons, percent.
    static constexpr int32_t kVolumeStep = 10;

    /// The master volume in percent ("80 %").
    engine::Handle<engine::Text> volumeText;
    /// "ON" or "OFF" (in the player's language) on each switch.
    engine::Handle<engine::Text> musicText;
    engine::Handle<engine::Text> effectsText;
    engine::Handle<engine::Text> fullscreenText;

    /// Quieter or louder by one step, within 0..100 %.
    void TouchVolumeDown();
    void TouchVolumeUp();
    /// Flip one switch.
    void TouchMusic();
    void TouchEffects();
    void TouchFullscreen();
    /// Close (also Esc and a pad's B).
    void TouchClose();

    /// Opens the popup with the labels as stored.
    void onEnable() override;
    /// Keeps the full-screen label true while open (its keys work behind the popup).
    void update() override;

    void load(engine::FieldReader& f) override;

private:
    void showSettings();
    /// What the labels show now, so that an unchanged frame sets nothing.
    int32_t shownVolume_ = -1;
    int shownSwitches_ = -1;
};
