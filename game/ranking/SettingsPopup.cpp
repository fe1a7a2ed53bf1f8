/*
 * Shows the stored settings as labels and switches, and changes them by touch. A touch reads the
 * current value, hands the new one to the audio, player-settings or consent code, and then calls
 * showSettings(), which reads everything back instead of trusting what was asked for. The last
 * values shown are cached, so a refresh that finds nothing new leaves the labels alone.
 */
#include "game/ranking/SettingsPopup.h"

#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/FieldReader.h"
#include "engine/core/PlayerSettings.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Switch.h"
#include "engine/ui/Text.h"
#include "game/services/AdConsent.h"

namespace PS = engine::PlayerSettings;

void SettingsPopup::load(engine::FieldReader& f) {
    loadPopup(f);
    // A label's component is read only when require() accepts its field; the personalised-ads
    // label below has no such check, because a popup may come without it.
    f.require("volumeText") && f.readComponent("volumeText", volumeText);
    f.require("musicText") && f.readComponent("musicText", musicText);
    f.require("effectsText") && f.readComponent("effectsText", effectsText);
    f.require("fullscreenText") && f.readComponent("fullscreenText", fullscreenText);
    f.readComponent("personalisedAdsText", personalisedAdsText);
}

void SettingsPopup::onEnable() {
    PopupBase::onEnable();
    showSettings();
}

void SettingsPopup::update() {
    // Only full screen changes behind the popup's back (F11, Alt+Enter); a still frame reads no store.
    if (((shownSwitches_ & 4) != 0) != runtime().platform().fullscreen()) showSettings();
}

void SettingsPopup::showSettings() {
    engine::Runtime& rt = runtime();
    const int32_t volume = PS::volume(rt);
    const bool music = !PS::musicMuted(rt), effects = !PS::effectsMuted(rt), full = rt.platform().fullscreen();
    const bool personalised = AdConsent::personalisedAds(rt);
    // One bit for each switch: music and full screen on, the others off, gives 1 + 4 = 5. update()
    // tests the 4 on its own, so the two must change together. The sum is never negative, so the
    // initial -1 makes the first call set the labels.
    const int switches = (music ? 1 : 0) | (effects ? 2 : 0) | (full ? 4 : 0) | (personalised ? 8 : 0);
    if (volume == shownVolume_ && switches == shownSwitches_) return;
    shownVolume_ = volume;
    shownSwitches_ = switches;
    // Each switch says ON or OFF, and its button (a Switch) shows it by colour and knob too.
    const auto show = [&rt](engine::Text* text, bool on) {
        // The optional label may be absent. For a label that exists, the Switch is looked up on
        // its parent object, and without one only the text changes.
        if (!text) return;
        text->setText(rt.strings().text(on ? "settings.on" : "settings.off"));
        if (const engine::Object* button = text->object().parent())
            if (auto* s = button->getComponent<engine::Switch>()) s->setOn(on);
    };
    if (volumeText) volumeText->setText(std::to_string(volume) + " %");
    show(musicText.get(), music);
    show(effectsText.get(), effects);
    show(fullscreenText.get(), full);
    show(personalisedAdsText.get(), personalised);
}

void SettingsPopup::TouchVolumeDown() {
    // Steps land on multiples of the step, whatever the stored value was.
    const int32_t v = PS::volume(runtime());
    // Integer division finds the next lower multiple: 80 gives 79 / 10 * 10 = 70, and 75 gives 70
    // too. At 0 the division of -1 truncates to 0, so the volume never goes negative.
    engine::Audio::setVolume(runtime(), (v - 1) / kVolumeStep * kVolumeStep);
    showSettings();
}

void SettingsPopup::TouchVolumeUp() {
    const int32_t v = PS::volume(runtime());
    // 75 gives (7 + 1) * 10 = 80, and 80 gives 90. At 100 this asks for 110, so the upper bound
    // rests with setVolume().
    engine::Audio::setVolume(runtime(), (v / kVolumeStep + 1) * kVolumeStep);
    showSettings();
}

void SettingsPopup::TouchMusic() {
    engine::Audio::setMusicMuted(runtime(), !PS::musicMuted(runtime()));
    showSettings();
}

void SettingsPopup::TouchEffects() {
    engine::Audio::setEffectsMuted(runtime(), !PS::effectsMuted(runtime()));
    showSettings();
}

void SettingsPopup::TouchFullscreen() {
    PS::toggleFullscreen(runtime());
    // If the platform reports the new mode only in a later frame, update() notices the difference
    // and refreshes the label then.
    showSettings();
}

void SettingsPopup::TouchPersonalisedAds() {
    AdConsent::setPersonalisedAds(runtime(), !AdConsent::personalisedAds(runtime()));
    showSettings();
}

void SettingsPopup::TouchClose() { ClosePopup(); }
