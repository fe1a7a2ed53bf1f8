#pragma once
// The consent screen for personalised advertising. The answer is stored, and only the fact that
// one was given is read back (by the first scene); the ad service starts with consent either way.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Text;
}

class GDPR : public engine::Component {
public:
    /// The consent text and the two choices.
    engine::ObjectHandle mainPanel;
    /// Shown after an answer; the layout starts both hidden.
    engine::ObjectHandle yesPanel;
    engine::ObjectHandle noPanel;
    engine::Handle<engine::Text> mainText;

    /// The text table's key of the wording shown on the screen.
    static constexpr const char* kConsentText = "consent.text";

    /// Fills `mainText` with the consent text.
    void start() override;
    void onYesClick();
    void onNoClick();
    /// Leaves for the splash, answered or not.
    void onCloseClick();
    /// Opens the ad vendor's privacy policy (an address of the build settings).
    void onPLClick();

    void load(engine::FieldReader& f) override;

private:
    void answer(int personalisedAds, engine::ObjectHandle& confirmation);
};
