// Consent that means what it says: the answer given on the consent screen decides the kind of
// every ad and whether app events may be linked to the device, on this launch and the next; the
// texts and the policy page speak for this game alone, in every language of the text tables.
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/Platform.h"
#include "engine/core/StringTable.h"
#include "engine/services/AdSdk.h"
#include "engine/services/BuildConfig.h"
#include "engine/ui/UiRect.h"
#include "game/services/GDPR.h"
#include "tests/shell/AppRoad.h"

namespace fs = std::filesystem;

namespace {

const fs::path kAssets = GETAWAY_ASSETS_DIR;

struct Answer {
    const char* button;
    bool personalised;
};

class ConsentHonoured : public AppRoad, public ::testing::WithParamInterface<Answer> {
protected:
    engine::AdSdk& ads() { return rt().service<engine::AdSdk>(); }
    /// Runs until the menu's banner is up (it loads a second after the ad layer starts).
    void runUntilBanner() {
        for (int i = 0; i < 240 && !ads().overlay().banner; ++i) rt().runFrames(1);
        ASSERT_TRUE(ads().overlay().banner);
    }
    void expectAdsAndEventsFollow(bool personalised) {
        EXPECT_TRUE(ads().isInitialized());
        EXPECT_EQ(ads().consent(), personalised);
        EXPECT_EQ(ads().overlay().bannerPersonalised, personalised);
        const auto events = rt().service<engine::AppEventsSdk>().recordsOf("logAppEvent");
        EXPECT_EQ(loggedLevels("Menu").size(), 1u);
        EXPECT_EQ(loggedLevels("BannerLoaded").size(), 1u);
        for (const auto& e : events) EXPECT_EQ(e.advertiserId, personalised) << e.name;
    }
};

TEST_P(ConsentHonoured, TheAnswerDecidesTheAdsAndTheEventsNowAndAtTheNextLaunch) {
    const Answer& a = GetParam();
    launch();
    rt().runFrames(1);
    ASSERT_EQ(rt().sceneName(), "GDPR");
    click(a.button);
    click("CloseButton");
    ASSERT_TRUE(runUntilScene("Menu"));
    runUntilBanner();
    expectAdsAndEventsFollow(a.personalised);

    // Answered once: the next launch goes straight on, and the answer still holds.
    launch();
    rt().runFrames(1);
    EXPECT_EQ(rt().sceneName(), "AppodealDemo");
    ASSERT_TRUE(runUntilScene("Menu"));
    runUntilBanner();
    expectAdsAndEventsFollow(a.personalised);
}

INSTANTIATE_TEST_SUITE_P(YesAndNo, ConsentHonoured,
                         ::testing::Values(Answer{"YesButton", true}, Answer{"NoButton", false}));

TEST(ConsentPolicyPage, EachLanguageHasItsPageBesideTheEnglishOneAndAWebAddressStays) {
    struct Case {
        const char* setting;
        const char* language;
        const char* page;
    } cases[] = {
        {"policy/privacy.html", "en", "policy/privacy.html"},
        {"policy/privacy.html", "", "policy/privacy.html"},
        {"policy/privacy.html", "de", "policy/privacy.de.html"},
        {"policy/privacy", "de", "policy/privacy.de"},
        {"policy.d/privacy", "de", "policy.d/privacy.de"},
        {"https://getaway.example/privacy.html", "de", "https://getaway.example/privacy.html"},
    };
    for (const Case& c : cases) EXPECT_EQ(GDPR::policyPage(c.setting, c.language), c.page) << c.setting << " " << c.language;
}

TEST(ConsentPolicyPage, AShippedPageOpensAsAFileAddressWithItsPathEscaped) {
    engine::HeadlessPlatform device;
    EXPECT_EQ(device.assetPageUrl("/opt/Get away/data", "policy/privacy.de.html"),
              "file:///opt/Get%20away/data/policy/privacy.de.html");
    EXPECT_EQ(device.assetPageUrl("/usr/share/getaway/", "policy/../policy/privacy.html"),
              "file:///usr/share/getaway/policy/privacy.html");
}

std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

/// Companies and apps whose names have no place in what the game says about its own ads and
/// data: ad networks and mediators, analytics services, the platforms' owners, and the demo
/// app whose text the consent screen once carried.
const char* const kOtherNames[] = {
    "Appodeal", "Demo",      "AdMob",     "Google",     "Firebase", "Facebook", "Meta",      "Instagram",
    "AppLovin", "ironSource", "Unity",    "Vungle",     "Liftoff",  "Chartboost", "InMobi",  "Mintegral",
    "Pangle",   "ByteDance", "TikTok",    "Amazon",     "Apple",    "Microsoft", "Yandex",   "myTarget",
    "Tapjoy",   "Fyber",     "Digital Turbine", "AppsFlyer", "Kochava", "Flurry", "Smaato",  "Ogury",
};

bool isWordByte(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || (c & 0x80) != 0;
}

/// The names of `kOtherNames` that `text` holds as words of their own.
std::vector<std::string> otherNamesIn(const std::string& text) {
    std::vector<std::string> found;
    for (const std::string name : kOtherNames) {
        for (size_t at = text.find(name); at != std::string::npos; at = text.find(name, at + 1)) {
            const size_t end = at + name.size();
            if ((at == 0 || !isWordByte(text[at - 1])) && (end == text.size() || !isWordByte(text[end]))) {
                found.push_back(name);
                break;
            }
        }
    }
    return found;
}

TEST(ConsentTexts, TheNameCheckFindsTheOldVendorText) {
    EXPECT_EQ(otherNamesIn("Appodeal Demo personalizes your advertising experience using Appodeal."),
              (std::vector<std::string>{"Appodeal", "Demo"}));
    EXPECT_TRUE(otherNamesIn("demografische Daten, Metadaten, Demos, Applesauce").empty())
        << "words that only contain a name are not names";
}

TEST(ConsentTexts, EveryLanguageNamesGetawayAndNoOtherCompanyOrAppOnTheScreenOrInThePolicy) {
    engine::Runtime rt;
    rt.log().setEcho(false);
    rt.setAssetsDir(kAssets.string());
    engine::BuildConfig build;
    ASSERT_TRUE(build.load(rt, engine::BuildConfig::kFile));
    const std::vector<std::string> languages = engine::StringTable::available((kAssets / "locale").string());
    ASSERT_GE(languages.size(), 2u);
    for (const std::string& lang : languages) {
        SCOPED_TRACE(lang);
        std::ifstream in(kAssets / "locale" / (lang + ".json"));
        const auto table = nlohmann::json::parse(in, nullptr, false);
        ASSERT_TRUE(table.is_object());
        for (const auto& [key, text] : table.items())
            EXPECT_EQ(otherNamesIn(text.get<std::string>()), std::vector<std::string>{}) << key;
        ASSERT_TRUE(table.contains(GDPR::kConsentText));
        EXPECT_NE(table[GDPR::kConsentText].get<std::string>().find("Getaway"), std::string::npos);

        const std::string page = GDPR::policyPage(build.privacyPolicyUrl, lang);
        ASSERT_EQ(page.find("://"), std::string::npos) << "the policy is the game's own page, shipped with it";
        const std::string html = readFile(kAssets / page);
        ASSERT_FALSE(html.empty()) << page << " is missing";
        EXPECT_NE(html.find("<html lang=\"" + lang + "\""), std::string::npos) << page << " is not in its language";
        EXPECT_NE(html.find("Getaway"), std::string::npos) << page;
        EXPECT_EQ(otherNamesIn(html), std::vector<std::string>{}) << page;
    }
}

}  // namespace

namespace {

class ConsentLayout : public AppRoad {
protected:
    engine::Rect rectOf(const std::string& name) { return object(name)->getComponent<engine::UiRect>()->screenRect(); }
    /// The parts stay on the screen and apart from each other, at the size buttons grow to.
    void expectApart(const std::vector<std::string>& parts, engine::Vec2 screen) {
        std::vector<engine::Rect> rects;
        for (const std::string& p : parts) rects.push_back(rectOf(p));
        for (size_t i = 0; i < rects.size(); ++i) {
            EXPECT_GE(rects[i].min.x, -0.5f) << parts[i];
            EXPECT_GE(rects[i].min.y, -0.5f) << parts[i];
            EXPECT_LE(rects[i].max.x, screen.x + 0.5f) << parts[i];
            EXPECT_LE(rects[i].max.y, screen.y + 0.5f) << parts[i];
            for (size_t j = i + 1; j < rects.size(); ++j) {
                const engine::Rect& a = rects[i];
                const engine::Rect& b = rects[j];
                const bool apart = a.max.x <= b.min.x + 0.5f || b.max.x <= a.min.x + 0.5f ||
                                   a.max.y <= b.min.y + 0.5f || b.max.y <= a.min.y + 0.5f;
                EXPECT_TRUE(apart) << parts[i] << " overlaps " << parts[j];
            }
        }
    }
};

TEST_F(ConsentLayout, TheChoicesAndTheSettingsSwitchesStayApartOnAPhoneEitherWayRound) {
    // On a landscape phone the layout is at its smallest and buttons grow most, to the size a
    // finger needs: a tap meant for one answer must never land on the other.
    const engine::Vec2 screens[] = {{540, 960}, {390, 844}, {844, 390}, {375, 667}, {1280, 540}};
    for (const engine::Vec2 s : screens) {
        SCOPED_TRACE(testing::Message() << s.x << "x" << s.y);
        setUpRun();
        static_cast<engine::HeadlessPlatform&>(rt().platform()).setScreenSize(s);
        rt().loadSceneNow("GDPR");
        rt().runFrames(2);
        expectApart({"CloseButton", "MainText", "PrivacyLink", "YesButton", "NoButton"}, s);

        rt().loadSceneNow("Menu");
        rt().runFrames(2);
        click("SettingsButton");
        rt().runSeconds(0.6);
        expectApart({"VolumeLabel", "VolumeDownButton", "VolumeValue", "VolumeUpButton", "MusicLabel", "MusicButton",
                     "EffectsLabel", "EffectsButton", "FullscreenLabel", "FullscreenButton", "PersonalisedAdsLabel",
                     "PersonalisedAdsButton", "SettingsCloseButton"},
                    s);
    }
}

}  // namespace
