/*
 * Shows the consent text, records the player's choice and opens the privacy policy in their
 * language. Both choices run through answer, which stores the result before it swaps the panels.
 * The close button only changes scene and stores nothing, so an unanswered question stays open.
 */
#include "game/services/GDPR.h"

#include "engine/core/FieldReader.h"
#include "engine/core/Runtime.h"
#include "engine/core/StringTable.h"
#include "engine/services/BuildConfig.h"
#include "engine/ui/Text.h"
#include "game/progress/SettingsKeys.h"
#include "game/services/AdConsent.h"

void GDPR::load(engine::FieldReader& f) {
    // The && reads a field only when require accepts it; otherwise the handle keeps its default,
    // which the null checks further down allow for.
    f.require("mainPanel") && f.readObject("mainPanel", mainPanel);
    f.require("yesPanel") && f.readObject("yesPanel", yesPanel);
    f.require("noPanel") && f.readObject("noPanel", noPanel);
    f.require("mainText") && f.readComponent("mainText", mainText);
}

void GDPR::start() {
    if (mainText) mainText->setText(runtime().strings().text(kConsentText));
}

void GDPR::onYesClick() { answer(true, yesPanel); }

void GDPR::onNoClick() { answer(false, noPanel); }

void GDPR::answer(bool personalisedAds, engine::ObjectHandle& confirmation) {
    engine::Runtime& rt = runtime();
    // Stores 1 for yes and no alike: this key says only that the question was answered, and
    // AdConsent keeps which answer it was.
    rt.settings().setInt(SettingsKeys::kResultGdpr, 1);
    AdConsent::setPersonalisedAds(rt, personalisedAds);
    if (mainPanel) mainPanel->setActive(false);
    if (confirmation) confirmation->setActive(true);
}

void GDPR::onCloseClick() { runtime().loadScene("AppodealDemo"); }

std::string GDPR::policyPage(const std::string& setting, const std::string& language) {
    if (setting.find("://") != std::string::npos || language.empty() || language == engine::StringTable::kFallback)
        return setting;
    const size_t slash = setting.rfind('/');
    const size_t dot = setting.rfind('.');
    // A dot before the last slash belongs to a folder, not to an extension: "v1.2/privacy" in "de"
    // gives "v1.2/privacy.de", where cutting at the dot would split the folder name.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return setting + "." + language;
    return setting.substr(0, dot) + "." + language + setting.substr(dot);
}

void GDPR::onPLClick() {
    engine::Runtime& rt = runtime();
    const std::string& setting = rt.service<engine::BuildConfig>().privacyPolicyUrl;
    if (setting.empty()) {
        rt.log().error("config/build.json: privacyPolicyUrl is not set; the privacy policy cannot be opened");
        return;
    }
    const std::string page = policyPage(setting, rt.strings().language());
    if (page.find("://") != std::string::npos) rt.platform().openUrl(page);
    else rt.platform().openUrl(rt.platform().assetPageUrl(rt.assetsDir(), page));
}
