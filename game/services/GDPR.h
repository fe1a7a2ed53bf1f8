#pragma once
// The consent screen for personalised advertising. The answer is stored; the first scene reads
// back that one was given, and the ad layer and the app-events service follow what it was.
#include <string>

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
    /// The privacy policy page for a language, from the build settings' "privacyPolicyUrl": a
    /// web address stays as it is; a page of the assets folder ("policy/privacy.html", the
    /// English one) has the page of every other language of the text tables beside it, the
    /// language before the extension ("policy/privacy.de.html").
    static std::string policyPage(const std::string& setting, const std::string& language);

    /// Fills `mainText` with the consent text.
    void start() override;
    void onYesClick();
    void onNoClick();
    /// Leaves for the splash, answered or not.
    void onCloseClick();
    /// Opens the game's own privacy policy, in the player's language.
    void onPLClick();

    void load(engine::FieldReader& f) override;

private:
    void answer(bool personalisedAds, engine::ObjectHandle& confirmation);
};
