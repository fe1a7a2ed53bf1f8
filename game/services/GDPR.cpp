#include "game/services/GDPR.h"

#include "engine/core/FieldReader.h"
#include "engine/core/Runtime.h"
#include "engine/services/BuildConfig.h"
#include "engine/ui/Text.h"

void GDPR::load(engine::FieldReader& f) {
    f.require("mainPanel") && f.readObject("mainPanel", mainPanel);
    f.require("yesPanel") && f.readObject("yesPanel", yesPanel);
    f.require("noPanel") && f.readObject("noPanel", noPanel);
    f.require("mainText") && f.readComponent("mainText", mainText);
}

void GDPR::start() {
    if (mainText) mainText->setText(runtime().strings().text(kConsentText));
}

void GDPR::onYesClick() { answer(1, yesPanel); }

void GDPR::onNoClick() { answer(0, noPanel); }

void GDPR::answer(int personalisedAds, engine::ObjectHandle& confirmation) {
    engine::Settings& s = runtime().settings();
    s.setInt("result_gdpr", 1);
    s.setInt("result_gdpr_sdk", personalisedAds);
    if (mainPanel) mainPanel->setActive(false);
    if (confirmation) confirmation->setActive(true);
}

void GDPR::onCloseClick() { runtime().loadScene("AppodealDemo"); }

void GDPR::onPLClick() {
    engine::Runtime& rt = runtime();
    const std::string& url = rt.service<engine::BuildConfig>().privacyPolicyUrl;
    if (url.empty()) {
        rt.log().error("config/build.json: privacyPolicyUrl is not set; the privacy policy cannot be opened");
        return;
    }
    rt.platform().openUrl(url);
}
