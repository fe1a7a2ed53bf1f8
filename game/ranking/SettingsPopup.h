#pragma once
// The settings popup of the menu: master volume, music and sound-effect mutes, full screen, and
// the answer on personalised ads that the consent screen first asked for. Every touch takes
// effect at once and is kept in the settings store, so the next launch starts as the player left
// it; the labels follow the store, also when a key (F11) changes full screen while the popup is
// open.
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
    /// Optional: "ON" while the player agrees to personalised ads.
    engine::Handle<engine::Text> personalisedAdsText;

    /// Quieter or louder by one step, within 0..100 %.
    void TouchVolumeDown();
    void TouchVolumeUp();
    /// Flip one switch.
    void TouchMusic();
    void TouchEffects();
    void TouchFullscreen();
    /// Gives or withdraws consent to personalised ads: stored under "result_gdpr_sdk", and the
    /// ad layer is re-initialised with it at once.
    void TouchPersonalisedAds();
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
