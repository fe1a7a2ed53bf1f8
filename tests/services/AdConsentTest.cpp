// The player's answer on personalised ads, honoured: the ad layer starts with it, a change
// re-initialises the running ad layer at once (what waits to be shown is fetched again as the new
// kind, what is on screen stays until it closes), and the app-events service follows it.
#include <gtest/gtest.h>

#include "game/services/AdConsent.h"
#include "services/GameRun.h"

using engine::AdSdk;

namespace {

constexpr const char* kKey = "0123456789abcdef0123456789abcdef0123456789abcdef";

/// The kinds the trace gives the ads since `from`, in order.
std::vector<std::string> kindsSince(const GameRun& run, size_t from, const char* what, const char* name) {
    std::vector<std::string> out;
    for (size_t i = from; i < run.trace.size(); ++i) {
        const auto& r = run.trace[i];
        if (r["kind"] == "ads" && r.contains(what) && r[what] == name && r.contains("ad")) out.push_back(r["ad"]);
    }
    return out;
}

}  // namespace

TEST(AdConsentUpdate, TheNextAdsAreOfTheNewKindAndWhatIsOnScreenStays) {
    GameRun run;
    AdSdk& ads = run.ads();
    ads.options.autoCloseAfter = 100.0;
    ads.initialize(kKey, AdSdk::kInterstitialAndBanner, true);
    run.rt->runSeconds(2.5);
    ASSERT_TRUE(ads.isLoaded(AdSdk::kInterstitial) && ads.isLoaded(AdSdk::kBanner));
    ads.show(AdSdk::kBannerBottom);
    ads.show(AdSdk::kInterstitial);
    run.rt->runFrames(1);
    ASSERT_TRUE(ads.overlay().interstitialPersonalised && ads.overlay().bannerPersonalised);

    const size_t mark = run.trace.size();
    ads.updateConsent(false);
    EXPECT_FALSE(ads.consent());
    EXPECT_EQ(ads.initializeCalls(), 1) << "a change of answer is not a second start";
    EXPECT_TRUE(ads.overlay().interstitial) << "the interstitial on screen is the player's to close";
    EXPECT_TRUE(ads.overlay().interstitialPersonalised);
    EXPECT_FALSE(ads.overlay().banner) << "the banner picked under the old answer is taken down";
    EXPECT_FALSE(ads.isLoaded(AdSdk::kBanner));

    run.rt->runSeconds(1.6);  // the close button shows; a new banner has loaded
    ads.closeAd();
    run.rt->runSeconds(2.1);
    ASSERT_TRUE(ads.isLoaded(AdSdk::kInterstitial) && ads.isLoaded(AdSdk::kBanner));
    ads.show(AdSdk::kBannerBottom);
    ads.show(AdSdk::kInterstitial);
    EXPECT_FALSE(ads.overlay().interstitialPersonalised);
    EXPECT_FALSE(ads.overlay().bannerPersonalised);
    EXPECT_EQ(kindsSince(run, mark, "callback", "onInterstitialClosed"), (std::vector<std::string>{"personalised"}));
    EXPECT_EQ(kindsSince(run, mark, "callback", "onBannerLoaded"), (std::vector<std::string>{"non-personalised"}));
    EXPECT_EQ(kindsSince(run, mark, "call", "show"), (std::vector<std::string>{"non-personalised", "non-personalised"}));

    // The same answer again changes nothing: the banner stays up.
    ads.updateConsent(false);
    EXPECT_TRUE(ads.overlay().banner);
}

TEST(AdConsentUpdate, BeforeTheServiceStartsItIsIgnoredAndTheStartTakesTheAnswer) {
    GameRun run;
    run.ads().updateConsent(true);
    EXPECT_FALSE(run.ads().isInitialized());
    EXPECT_EQ(run.countAds("call", "updateConsent"), 1);
    bool ignored = false;
    for (const auto& r : run.trace)
        if (r["kind"] == "ads" && r.value("call", "") == "updateConsent") ignored = r["ignored"];
    EXPECT_TRUE(ignored);

    AdConsent::setPersonalisedAds(*run.rt, true);
    run.spawn<AdController>("Ads");
    run.rt->runFrames(1);
    EXPECT_TRUE(run.ads().consent());
}

TEST(AdConsentUpdate, ChangingTheAnswerStoresItAndReachesTheLiveAdLayerAndTheAppEvents) {
    GameRun run;
    run.rt->settings().setInt("result_gdpr_sdk", 1);
    run.readyEvents();
    run.spawn<AnalyticsController>("Analytics");
    run.spawn<AdController>("Ads");
    run.rt->runFrames(1);
    ASSERT_TRUE(run.ads().consent());
    EXPECT_TRUE(run.events().advertiserIdCollection());

    struct Step {
        bool agreed;
        int stored;
    } steps[] = {{false, 0}, {true, 1}, {false, 0}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.agreed);
        AdConsent::setPersonalisedAds(*run.rt, s.agreed);
        EXPECT_EQ(run.rt->settings().getInt("result_gdpr_sdk", -7), s.stored);
        EXPECT_EQ(AdConsent::personalisedAds(*run.rt), s.agreed);
        EXPECT_EQ(run.ads().consent(), s.agreed) << "at once, without a restart";
        EXPECT_EQ(run.ads().initializeCalls(), 1);
        AnalyticsController::sendEvent("Menu");
        EXPECT_EQ(run.logged("Menu").back().advertiserId, s.agreed);
        // The banner comes back as the new kind.
        run.rt->runSeconds(1.2);
        ASSERT_TRUE(run.ads().overlay().banner);
        EXPECT_EQ(run.ads().overlay().bannerPersonalised, s.agreed);
    }
}
