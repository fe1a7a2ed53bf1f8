// The ad controller: one per run, a banner kept at the bottom, an interstitial whenever one is
// loaded and asked for, with game audio paused while it is on screen.
#include <gtest/gtest.h>

#include <algorithm>

#include "services/GameRun.h"

using engine::AdSdk;

namespace {

// Forty-eight hex digits with the letters in lower case. The malformed-key test uses the same
// digits with the letters in upper case, so letter case is what separates a key that starts ads
// from one that does not.
constexpr const char* kKey = "0123456789abcdef0123456789abcdef0123456789abcdef";

/// A run with a ready app-events service and one started ad controller.
struct AdsRun : GameRun {
    AdController* controller = nullptr;
    // The events service and the analytics controller come first, so the ad controller finds them
    // in place when it starts. The key is written after addComponent but before the first frame,
    // because the start happens in that frame; a key set later would miss it.
    explicit AdsRun(const std::string& key = kKey) {
        readyEvents();
        spawn<AnalyticsController>("Analytics");
        controller = rt->createObject("Ads")->addComponent<AdController>();
        controller->ANDROID_APP_KEY = key;
        rt->runFrames(1);  // its first-frame step
    }
    // Steps one frame at a time and stops at the first frame with an ad ready, so callers know the
    // load has only just finished. The limit of 600 frames, 10 s at 60 frames a second, ends the
    // wait if no ad comes. A failed ASSERT_TRUE returns from this helper alone, and the calling
    // test runs on.
    void runUntilInterstitialLoaded() {
        for (int i = 0; i < 600 && !AdController::IsInterstitialReady(); ++i) rt->runFrames(1);
        ASSERT_TRUE(AdController::IsInterstitialReady());
    }
    // Needs an interstitial already on screen. Tests that call closeAd() after it do so once the
    // close button is up, as a player would.
    void runUntilCloseVisible() {
        for (int i = 0; i < 600 && !ads().overlay().closeVisible; ++i) rt->runFrames(1);
        ASSERT_TRUE(ads().overlay().closeVisible);
    }
};

}  // namespace

TEST(AdControllerStart, StartsTheServiceWithTheStoredAnswerAndItsAdsAreOfThatKind) {
    struct Case {
        int stored;  ///< -1: never answered
        // Only a stored 1 counts as agreement. No answer, a 0 and an unexpected value such as 7
        // all have to give non-personalised ads.
        bool personalised;
    } cases[] = {{-1, false}, {0, false}, {1, true}, {7, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "result_gdpr_sdk " << c.stored);
        GameRun run;
        // For -1 nothing is written, so the setting is truly absent rather than stored as a
        // negative number.
        if (c.stored >= 0) run.rt->settings().setInt("result_gdpr_sdk", c.stored);
        run.readyEvents();
        run.spawn<AnalyticsController>("Analytics");
        run.spawn<AdController>("Ads");
        run.rt->runFrames(1);
        EXPECT_TRUE(run.ads().isInitialized());
        EXPECT_EQ(run.ads().consent(), c.personalised);
        EXPECT_EQ(run.ads().initializedTypes(), 7);

        // The banner it keeps up and the interstitial it shows say which kind they are.
        for (int i = 0; i < 600 && !AdController::IsInterstitialReady(); ++i) run.rt->runFrames(1);
        AdController::ShowInterstitial();
        run.rt->runFrames(1);
        const AdSdk::Overlay o = run.ads().overlay();
        ASSERT_TRUE(o.banner && o.interstitial);
        EXPECT_EQ(o.bannerPersonalised, c.personalised);
        EXPECT_EQ(o.interstitialPersonalised, c.personalised);
        const std::string kind = c.personalised ? "personalised" : "non-personalised";
        int shows = 0, other = 0;
        // Records without an "ad" entry name no kind and are skipped; the contains() test also has
        // to come before r["ad"], since a const JSON object must not be indexed by a missing key.
        // Every other ads record lands in one of the two counts.
        for (const auto& r : run.trace) {
            if (r["kind"] != "ads" || !r.contains("ad")) continue;
            (r["ad"] == kind ? shows : other) += 1;
        }
        // Two ads, each with a show call and a callback, make 2 x 2 = 4. It is a lower bound
        // because load reports and repeated banner shows name the kind too.
        EXPECT_GE(shows, 4) << "the shows and their callbacks name the kind";
        EXPECT_EQ(other, 0);
        // The ad milestones go to the app-events service, linked to no advertising identity
        // unless the player agreed.
        ASSERT_FALSE(run.logged("InterstitialShow").empty());
        for (const auto& r : run.events().recordsOf("logAppEvent")) EXPECT_EQ(r.advertiserId, c.personalised) << r.name;
    }
}

TEST(AdControllerStart, TakesTheKeyFromTheBuildSettingsAndRegistersForBothListeners) {
    GameRun run;
    // ANDROID_APP_KEY is left alone here, unlike in AdsRun, so the checks below see the value the
    // component gets by itself.
    auto* c = run.spawn<AdController>("Ads");
    run.rt->runFrames(1);
    EXPECT_EQ(c->ANDROID_APP_KEY.size(), 48u);
    EXPECT_TRUE(run.ads().isInitialized());
    EXPECT_EQ(run.ads().interstitialListener(), c);
    EXPECT_EQ(run.ads().bannerListener(), c);
    EXPECT_EQ(run.logLines().back(), "showBanner");
    EXPECT_TRUE(c->object().keptAcrossScenes());
}

TEST(AdControllerStart, AMalformedKeyLeavesAdsOffAndTheGamePlaysOn) {
    // The length is the right 48, so the refusal can come only from the upper-case letters.
    const std::string bad = "0123456789ABCDEF0123456789ABCDEF0123456789ABCDEF";
    AdsRun run(bad);
    EXPECT_FALSE(run.ads().isInitialized());
    EXPECT_EQ(run.ads().initializeCalls(), 0);
    bool reported = false;
    for (const auto& r : run.trace) {
        // The whole record is dumped, so the key is caught in whatever entry it might turn up, in
        // every kind of record and not just in errors.
        EXPECT_EQ(r.dump().find(bad), std::string::npos) << "the key must not be logged";
        if (r["kind"] == "error" && r["line"].get<std::string>().find("application key") != std::string::npos)
            reported = true;
    }
    EXPECT_TRUE(reported);
    // Both ads load within 2.5 s in the consent tests, so after 5 s a missing interstitial is not
    // merely a slow one.
    run.rt->runSeconds(5.0);
    AdController::ShowInterstitial();
    EXPECT_FALSE(run.ads().overlay().interstitial);
    EXPECT_FALSE(run.audioPaused());
}

TEST(AdControllerSingle, ASecondControllerRemovesItsOwnObjectAndTheServiceStartsOnce) {
    GameRun run;
    // The controller sits under a parent on purpose: it has to leave "Services" to be kept across
    // scenes, and the second load shows that removing a duplicate spares that parent.
    run.rt->scenes().addBuilder("Scene", [](engine::Runtime& rt) {
        engine::Object* holder = rt.createObject("Services");
        rt.createObject("Ads", holder)->addComponent<AdController>();
    });
    run.rt->loadSceneNow("Scene");
    run.rt->runFrames(1);
    AdController* first = AdController::live();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->object().parent(), nullptr);  // lifted to the top so that it can stay

    // The builder runs again and makes a second controller while the first, kept across scenes, is
    // still alive.
    run.rt->loadSceneNow("Scene");
    run.rt->runFrames(2);
    EXPECT_EQ(AdController::live(), first);
    EXPECT_EQ(run.ads().initializeCalls(), 1);
    EXPECT_EQ(run.rt->find("Ads"), &first->object());  // the newcomer's object is gone
    EXPECT_NE(run.rt->find("Services"), nullptr);      // and only its own object
}

TEST(AdControllerInterstitial, NothingLoadedWritesOnlyTheFourLines) {
    AdsRun run;
    const size_t from = run.trace.size();
    AdController::ShowInterstitial();
    // The whole list is compared, so one extra line, such as the "ShowInterstitial 2" of a real
    // show, fails the test. The pacing flag is already True in a fresh run; what holds the ad back
    // is that none is loaded.
    EXPECT_EQ(run.logLinesSince(from),
              (std::vector<std::string>{"Interstitial ShowInterstitial", "Interstitial timerTicked: True",
                                        "Interstitial USER_GROUP_AD: -1", "Interstitial ready: False"}));
    EXPECT_TRUE(run.logged("InterstitialShow").empty());
    EXPECT_FALSE(run.audioPaused());
}

TEST(AdControllerInterstitial, ShowsAtEveryRequestWhileLoadedWithAudioPausedUntilClosed) {
    AdsRun run;
    run.ads().options.autoCloseAfter = 1000.0;  // the player closes it here
    for (int round = 0; round < 2; ++round) {
        run.runUntilInterstitialLoaded();
        // Taken after the load, so that lines[0] is the first line of this request and the fixed
        // indexes below hold.
        const size_t from = run.trace.size();
        AdController::ShowInterstitial();
        auto lines = run.logLinesSince(from);
        ASSERT_GE(lines.size(), 5u);
        // The second request comes seconds after the first closed: pacing says no, the ad shows.
        EXPECT_EQ(lines[1], round == 0 ? "Interstitial timerTicked: True" : "Interstitial timerTicked: False");
        EXPECT_EQ(lines[3], "Interstitial ready: True");
        EXPECT_EQ(lines[4], "ShowInterstitial 2");
        // Audio stops within the request itself, before any frame runs; the InterstitialShown
        // event follows a frame later.
        EXPECT_TRUE(run.audioPaused());
        EXPECT_EQ(run.logged("InterstitialShow").size(), size_t(round + 1));
        EXPECT_TRUE(run.ads().overlay().interstitial);

        run.rt->runFrames(1);
        EXPECT_EQ(run.logged("InterstitialShown").size(), size_t(round + 1));
        run.runUntilCloseVisible();
        EXPECT_TRUE(run.audioPaused());
        run.ads().closeAd();
        run.rt->runFrames(1);
        EXPECT_FALSE(run.audioPaused());
        EXPECT_FALSE(run.ads().overlay().interstitial);
        EXPECT_EQ(run.logged("InterstitialClosed").size(), size_t(round + 1));
        EXPECT_FALSE(AdController::timerTicked());
        // One frame is 1/60 s, about 0.0167, and two are about 0.033, so 0.02 admits exactly one
        // frame since the restart.
        EXPECT_LT(run.controller->interstitialTimer, 0.02f);  // restarted at 0, then one frame
    }
}

TEST(AdControllerInterstitial, AFailedShowResumesAudioAndSendsNoEvent) {
    AdsRun run;
    run.runUntilInterstitialLoaded();
    // Set after the load, so the ad is ready and it is the show that fails.
    run.ads().options.showFailures = 1;
    AdController::ShowInterstitial();
    // The pause comes with the request, before the outcome is known. The failure report on the
    // next frame has to undo it, or the game would stay silent.
    EXPECT_TRUE(run.audioPaused());
    run.rt->runFrames(1);
    EXPECT_FALSE(run.audioPaused());
    EXPECT_EQ(run.logLines().back(), "onInterstitialShowFailed");
    EXPECT_TRUE(run.logged("InterstitialShown").empty());
    EXPECT_TRUE(run.logged("InterstitialClosed").empty());
}

TEST(AdControllerInterstitial, AHeadlessRunClosesTheAdByItself) {
    AdsRun run;
    run.runUntilInterstitialLoaded();
    AdController::ShowInterstitial();
    // autoCloseAfter keeps its default and nothing calls closeAd(), yet the ad has to be gone, and
    // its close reported, within this time.
    run.rt->runSeconds(3.5);
    EXPECT_FALSE(run.ads().overlay().interstitial);
    EXPECT_FALSE(run.audioPaused());
    EXPECT_EQ(run.logged("InterstitialClosed").size(), 1u);
}

TEST(AdControllerPacing, TheFlagTicksOnTheFirstFrameAfterTheTimerReachedTheInterval) {
    AdsRun run;
    run.controller->interstitialInterval = 0.5f;
    run.runUntilInterstitialLoaded();
    // Without a delay on the close button, the ad can be closed one frame after it is shown.
    run.ads().options.closeButtonDelay = 0.0;
    AdController::ShowInterstitial();
    run.rt->runFrames(1);
    run.ads().closeAd();
    run.rt->runFrames(1);  // the close arrives at the start of this frame; the timer starts at 0
    ASSERT_FALSE(AdController::timerTicked());
    int frames = 0;
    // The frame that delivered the close already added 1/60 s. After 29 more the timer is at 30/60
    // = 0.5 s, and the 30th sees that and sets the flag; if rounding leaves the sum just short, it
    // takes 31. The limit of 100 ends the loop if the flag never turns.
    while (!AdController::timerTicked() && frames < 100) {
        run.rt->runFrames(1);
        ++frames;
    }
    // The timer grows a frame at a time until it is at 0.5 s (30 frames, or 31 with rounding),
    // and the flag turns on the frame after.
    EXPECT_GE(run.controller->interstitialTimer, 0.5f);
    EXPECT_TRUE(frames == 30 || frames == 31) << frames;
}

TEST(AdControllerBanner, EachBannerLoadedReportSendsAnEventAndShowsAgain) {
    AdsRun run;
    run.ads().options.bannerRefreshInterval = 2.0;
    const int showsAtStart = run.countAds("call", "show", AdSdk::kBannerBottom);
    EXPECT_EQ(showsAtStart, 1);  // the first-frame step asks before the banner is there
    run.rt->runSeconds(7.5);
    const size_t loaded = run.logged("BannerLoaded").size();
    EXPECT_GE(loaded, 3u);
    // Each loaded report asks for one more show on top of the first-frame request: three loads
    // give 1 + 3 = 4 calls. The banner is opened by one of them, and the rest leave it up.
    EXPECT_EQ(run.countAds("call", "show", AdSdk::kBannerBottom), showsAtStart + int(loaded));
    EXPECT_EQ(run.logged("BannerShown").size(), 1u);  // shown once, then kept up
    EXPECT_TRUE(run.ads().overlay().banner);
    auto lines = run.logLines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "banner opened"), 1);
}

TEST(AdControllerBanner, FailuresAndOtherReportsOnlyWriteLines) {
    AdsRun run;
    run.ads().options.bannerFill = false;  // the banner load under way fails
    run.ads().options.bannerRefreshInterval = 1.0;  // and is tried again a second later
    run.rt->runSeconds(1.5);
    auto lines = run.logLines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "banner failed"), lines.end());
    EXPECT_TRUE(run.logged("BannerLoaded").empty());
    EXPECT_FALSE(run.ads().overlay().banner);

    run.ads().options.bannerFill = true;
    run.rt->runSeconds(1.5);  // the retry loads, and the report shows it
    EXPECT_TRUE(run.ads().overlay().banner);
    // Reports of a click or an expiry reach the controller on a following frame, hence the single
    // frame run after each.
    run.ads().clickBanner();
    run.rt->runFrames(1);
    run.ads().expireBanner();
    run.rt->runFrames(1);
    lines = run.logLines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "banner clicked"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "banner expired"), lines.end());
}

TEST(AdControllerBanner, HideBannerTakesItDown) {
    AdsRun run;
    run.rt->runSeconds(1.5);
    ASSERT_TRUE(run.ads().overlay().banner);
    run.controller->hideBanner();
    // No frame is run in between: the banner has to be gone as soon as hideBanner() returns.
    EXPECT_FALSE(run.ads().overlay().banner);
    EXPECT_EQ(run.logLines().back(), "hideBanner");
}

// The opposite of AdController, where the first instance stays and the newcomer goes.
TEST(AdsManagerSlot, TheNewestHolderReplacesTheOlder) {
    GameRun run;
    auto* older = run.spawn<AdsManager>("Holder A");
    older->ShowInterstitialAd_FinishedGame();
    EXPECT_EQ(run.logLines().back(), "ShowInterstitialAd:1");
    EXPECT_EQ(AdsManager::Instance(), older);
    EXPECT_TRUE(older->object().keptAcrossScenes());

    auto* newer = run.spawn<AdsManager>("Holder B");
    // The slot changes hands as soon as the newer holder is spawned; the older object is looked
    // for only after a frame has run.
    EXPECT_EQ(AdsManager::Instance(), newer);
    run.rt->runFrames(1);
    EXPECT_EQ(run.rt->find("Holder A"), nullptr);
    EXPECT_EQ(AdsManager::Instance(), newer);
    // The older holder had counted one finished game; the count belongs to the holder and is not
    // carried over.
    EXPECT_EQ(newer->finishedGameCount, 0);
}
