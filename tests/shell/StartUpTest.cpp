// The launch road: consent gate, consent screen, splash, menu.
#include "engine/core/Platform.h"
#include "game/services/GDPR.h"
#include "tests/shell/AppRoad.h"

using StartUp = AppRoad;

TEST_F(StartUp, FirstLaunchAsksForConsent) {
    launch();
    rt().runFrames(2);
    EXPECT_EQ(rt().sceneName(), "GDPR");
    EXPECT_EQ(textOf("MainText"), rt().strings().text(GDPR::kConsentText));
    EXPECT_EQ(textOf("MainText").rfind("Getaway is free to play and shows ads from its own ad layer", 0), 0u);
    EXPECT_TRUE(active("MainPanel"));
    EXPECT_FALSE(active("YesPanel"));
    EXPECT_FALSE(active("NoPanel"));
}

// One row of the consent test: the button to click, the value expected under result_gdpr_sdk, the
// panel that must appear and the one that must stay hidden.
struct ConsentAnswer {
    const char* button;
    int storedAnswer;
    const char* confirmation;
    const char* other;
};

class ConsentAnswers : public AppRoad, public ::testing::WithParamInterface<ConsentAnswer> {};

// result_gdpr becomes 1 for either answer, since it marks the question as answered; the choice
// itself is in result_gdpr_sdk.
TEST_P(ConsentAnswers, AnswerIsStoredAndCloseLeadsThroughTheSplashToTheMenu) {
    const ConsentAnswer& a = GetParam();
    launch();
    rt().runFrames(1);
    ASSERT_EQ(rt().sceneName(), "GDPR");
    click(a.button);
    EXPECT_EQ(rt().settings().getInt("result_gdpr", 0), 1);
    // The default -7 is neither answer, so a missing key fails the No case too, where a default of
    // 0 would pass unnoticed.
    EXPECT_EQ(rt().settings().getInt("result_gdpr_sdk", -7), a.storedAnswer);
    EXPECT_FALSE(active("MainPanel"));
    EXPECT_TRUE(active(a.confirmation));
    EXPECT_FALSE(active(a.other));

    click("CloseButton");
    rt().runFrames(1);
    EXPECT_EQ(rt().sceneName(), "AppodealDemo");
    EXPECT_FALSE(rt().log().enabled()) << "the splash switches the diagnostic log off";
    EXPECT_EQ(rt().time().targetFrameRate, 60);
    ASSERT_TRUE(runUntilScene("Menu", 60));
    EXPECT_EQ(scenes_, (std::vector<std::string>{"Boot", "GDPR", "AppodealDemo", "Menu"}));
}

INSTANTIATE_TEST_SUITE_P(YesAndNo, ConsentAnswers,
                         ::testing::Values(ConsentAnswer{"YesButton", 1, "YesPanel", "NoPanel"},
                                           ConsentAnswer{"NoButton", 0, "NoPanel", "YesPanel"}));

// Closing still leads to the menu, so only the second launch shows that no answer was stored.
TEST_F(StartUp, ClosingWithoutAnAnswerAsksAgainAtTheNextLaunch) {
    launch();
    rt().runFrames(1);
    click("CloseButton");
    ASSERT_TRUE(runUntilScene("Menu"));
    launch();
    rt().runFrames(1);
    EXPECT_EQ(rt().sceneName(), "GDPR");
}

// Here scenes_ must hold the second launch alone: the scenes reachMenu went through are not in the
// expected list.
TEST_F(StartUp, LaterLaunchSkipsConsent) {
    reachMenu();
    launch();
    rt().runFrames(1);
    EXPECT_EQ(rt().sceneName(), "AppodealDemo");
    ASSERT_TRUE(runUntilScene("Menu", 60));
    EXPECT_EQ(scenes_, (std::vector<std::string>{"Boot", "AppodealDemo", "Menu"}));
}

TEST_F(StartUp, SplashBeginsLoadingTheMenuATenthOfASecondAfterItStarts) {
    reachMenu();
    launch();
    // -1 means the event was not seen; the two asserts below reject it before the difference is
    // taken.
    double splashAt = -1, loadAt = -1;
    // The sink goes in after launch() but before any frame is run, so that the splash's own scene
    // record is caught.
    rt().trace().setSink([&](const engine::Json& r) {
        const std::string kind = r.value("kind", "");
        if (kind == "scene" && r.value("scene", "") == "AppodealDemo") splashAt = r.value("t", -1.0);
        if (kind == "scene_load_begin" && r.value("scene", "") == "Menu") loadAt = r.value("t", -1.0);
    });
    ASSERT_TRUE(runUntilScene("Menu", 60));
    ASSERT_GE(splashAt, 0.0);
    ASSERT_GE(loadAt, 0.0);
    // The wait begins at the splash's start step, on the frame after the scene was built, and
    // ends on the first frame at or past 0.1 s.
    const double frame = 1.0 / 60.0;
    EXPECT_GE(loadAt - splashAt, 0.1);
    // One frame covers the wait for the start step, the other the rounding up to a whole frame. At
    // 60 frames a second, 0.1 s is six frames, so loading begins about 7/60 = 0.117 s after the
    // splash, or 8/60 = 0.133 s if the summed time falls just short of 0.1 at the sixth.
    EXPECT_LE(loadAt - splashAt, 0.1 + 2 * frame + 1e-6);
}

TEST_F(StartUp, SplashOpensAnAppEventsSessionAndAnotherOnReturningFromTheBackground) {
    reachMenu();
    launch();
    // Must come before the menu load begins, a tenth of a second into the splash; the two seconds
    // run below would otherwise end in the menu.
    rt().setBackgroundLoadFrames(10000);  // keep the splash on screen
    rt().runFrames(1);
    ASSERT_EQ(rt().sceneName(), "AppodealDemo");
    auto& sdk = rt().service<engine::AppEventsSdk>();
    ASSERT_EQ(sdk.recordsOf("initialize").size(), 1u);
    rt().runSeconds(2.0);
    ASSERT_EQ(rt().sceneName(), "AppodealDemo");
    ASSERT_EQ(sdk.recordsOf("activateApp").size(), 1u) << "the initialisation's completion opens the session";
    const size_t before = sdk.recordsOf("activateApp").size();
    rt().setAppPaused(true);
    // Neither pause change is followed by a frame, so the session on return has to be opened
    // within setAppPaused(false) itself.
    EXPECT_EQ(sdk.recordsOf("activateApp").size(), before) << "going to the background calls nothing";
    rt().setAppPaused(false);
    EXPECT_EQ(sdk.recordsOf("activateApp").size(), before + 1);
    EXPECT_EQ(sdk.recordsOf("initialize").size(), 1u);
}

TEST_F(StartUp, PrivacyPolicyLinkOpensTheGamesOwnPageInThePlayersLanguage) {
    // Each pass launches anew after setting the language, and the size check of 1 relies on the
    // list of opened addresses starting empty each time.
    for (const char* lang : {"en", "de"}) {
        SCOPED_TRACE(lang);
        language = lang;
        launch();
        rt().runFrames(1);
        click("PrivacyLink");
        auto* device = dynamic_cast<engine::HeadlessPlatform*>(&rt().platform());
        ASSERT_NE(device, nullptr);
        ASSERT_EQ(device->opened.size(), 1u);
        // English has no language suffix: "en" gives policy/privacy.html, "de" gives
        // policy/privacy.de.html.
        const std::string page = std::string("policy/privacy") + (language == "en" ? "" : "." + language) + ".html";
        const std::string& url = device->opened[0];
        ASSERT_EQ(url.rfind("file:///", 0), 0u) << url;
        EXPECT_TRUE(url.ends_with("/" + page)) << url;
        EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::path(GETAWAY_ASSETS_DIR) / page)) << page;
        EXPECT_EQ(rt().sceneName(), "GDPR");
    }
}
