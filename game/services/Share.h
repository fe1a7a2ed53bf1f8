#pragma once
// Recommending and rating the game: the same message (a subject line and the store link) through
// the native share service or through an Android send intent, and the store page for rating.
#include <string>

#include "engine/core/Component.h"

class Share : public engine::Component {
public:
    /// Subject line of the shared message, in the player's language; empty in the scene: the
    /// text table's "share.subject".
    std::string shareSubject;
    /// Body of the shared message: the store page's address; the build settings' store address
    /// unless the scene sets one.
    std::string storeLink;

    /// Shares through the native share service once this frame has ended.
    void TouchShare();
    /// The routine that `TouchShare` starts.
    engine::Routine RequestShare();
    /// Shares through an Android send intent once this frame has ended; a bridge failure ends
    /// the attempt without a word to the player.
    void OnAndroidTextSharingClick();
    /// The other phone platform shares nothing.
    void OniOSTextSharingClick();
    /// Opens the store's page for the app ("market://details?id=" and the package identifier).
    void RateUs();

    void awake() override;
    void load(engine::FieldReader& f) override;

private:
    engine::Routine ShareAndroidText();
};
