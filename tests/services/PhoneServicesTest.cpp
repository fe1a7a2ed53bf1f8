// The phone-service stand-ins as the game relies on them: callbacks on the main thread at the
// start of a frame, a simulated ad network whose settings drive every callback, the build
// settings, and the share sheet.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/services/BuildConfig.h"
#include "engine/services/PhoneBridge.h"
#include "engine/services/ShareService.h"
#include "services/GameRun.h"

using engine::AdSdk;

namespace {

// 48 lower-case hex digits, the form the ad network accepts as a key.
constexpr const char* kKey = "0123456789abcdef0123456789abcdef0123456789abcdef";

/// Writes down every callback, with the frame it arrived in.
struct Recorder : AdSdk::InterstitialListener, AdSdk::BannerListener {
    // Must be set before the first callback arrives, because note() reads the frame number through
    // it.
    engine::Runtime* rt = nullptr;
    std::vector<std::pair<std::string, long>> calls;
    void note(const char* what) { calls.emplace_back(what, rt->time().frame); }
    void onInterstitialLoaded(bool) override { note("loaded"); }
    void onInterstitialFailedToLoad() override { note("failedToLoad"); }
    void onInterstitialShowFailed() override { note("showFailed"); }
    void onInterstitialShown() override { note("shown"); }
    void onInterstitialClosed() override { note("closed"); }
    void onInterstitialClicked() override { note("clicked"); }
    void onInterstitialExpired() override { note("expired"); }
    void onBannerLoaded(int, bool) override { note("bannerLoaded"); }
    void onBannerFailedToLoad() override { note("bannerFailedToLoad"); }
    void onBannerShown() override { note("bannerShown"); }
    void onBannerClicked() override { note("bannerClicked"); }
    void onBannerExpired() override { note("bannerExpired"); }
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (auto& c : calls) out.push_back(c.first);
        return out;
    }
};

// The GameRun base is built first, so the ad service exists when the listeners are registered.
// That happens before a test calls initialize, so no callback of the start-up loads is missed.
struct AdNetwork : GameRun {
    Recorder listener;
    AdNetwork() {
        listener.rt = rt.get();
        ads().setInterstitialListener(&listener);
        ads().setBannerListener(&listener);
    }
};

}  // namespace

// Frames last 1/60 s here, so the 0.5 s delay ends on frame 30 and frame 29 is still too early. A
// later initialize does not call back from inside the call either: `completions` stays at 1 until
// the next frame has run.
TEST(AppEventsService, CompletesAfterItsDelayAtTheStartOfAFrame) {
    GameRun run;
    int completions = 0;
    long completedAt = -1;
    run.events().initialize([&] {
        ++completions;
        completedAt = run.rt->time().frame;
    });
    run.rt->runFrames(29);
    EXPECT_FALSE(run.events().isInitialized());
    run.rt->runFrames(1);  // 0.5 s
    EXPECT_TRUE(run.events().isInitialized());
    EXPECT_EQ(completedAt, 30);
    run.events().initialize([&] { ++completions; });  // already up: answered on the next frame
    EXPECT_EQ(completions, 1);
    run.rt->runFrames(1);
    EXPECT_EQ(completions, 2);
}

// The service itself does not hold events back; the waiting tested elsewhere is the analytics
// sender's. A passed value of 0.0f is recorded as present, which differs from an event logged with
// no value.
TEST(AppEventsService, RecordsEventsBeforeItIsReadyToo) {
    GameRun run;
    run.events().logAppEvent("level_achieved", 0.0f, {{"level", 3}});
    auto rec = run.events().recordsOf("logAppEvent");
    ASSERT_EQ(rec.size(), 1u);
    EXPECT_EQ(rec[0].value, std::optional<float>(0.0f));
    bool traced = false;
    for (auto& r : run.trace)
        if (r["kind"] == "appevents" && r["call"] == "logAppEvent") traced = r["parameters"] == engine::Json{{"level", 3}};
    EXPECT_TRUE(traced);
}

// Follows one interstitial from load to reload. The 100 s auto-close keeps the ad open long enough
// for the test to close it by hand, and the final list of names proves both the order and that no
// callback came twice or uninvited.
TEST(AdNetworkSim, LoadsShowsClosesAndReloads) {
    AdNetwork run;
    run.ads().options.autoCloseAfter = 100.0;
    EXPECT_FALSE(run.ads().show(AdSdk::kInterstitial));  // not started
    run.ads().initialize(kKey, AdSdk::kInterstitialAndBanner);
    run.rt->runSeconds(2.0);
    EXPECT_TRUE(run.ads().isLoaded(AdSdk::kInterstitial));
    EXPECT_TRUE(run.ads().isLoaded(AdSdk::kBanner));
    EXPECT_EQ(run.listener.names(), (std::vector<std::string>{"bannerLoaded", "loaded"}));

    const long frame = run.rt->time().frame;
    EXPECT_TRUE(run.ads().show(AdSdk::kInterstitial));
    // Showing uses up the loaded ad at once and opens the overlay in the same call, while the
    // "shown" callback arrives only on the next frame.
    EXPECT_FALSE(run.ads().isLoaded(AdSdk::kInterstitial));
    EXPECT_TRUE(run.ads().overlay().interstitial);
    EXPECT_FALSE(run.ads().overlay().closeVisible);
    run.ads().closeAd();  // no button yet: nothing happens
    run.rt->runFrames(1);
    EXPECT_EQ(run.listener.calls.back(), std::make_pair(std::string("shown"), frame + 1));
    run.rt->runSeconds(1.5);
    EXPECT_TRUE(run.ads().overlay().closeVisible);
    run.ads().clickInterstitial();
    run.ads().closeAd();
    EXPECT_FALSE(run.ads().overlay().interstitial);
    run.rt->runFrames(1);
    // The next interstitial loads without any request from the test; two seconds are enough for
    // it, as they were for the first.
    run.rt->runSeconds(2.0);
    EXPECT_TRUE(run.ads().isLoaded(AdSdk::kInterstitial));
    EXPECT_EQ(run.listener.names(),
              (std::vector<std::string>{"bannerLoaded", "loaded", "shown", "clicked", "closed", "loaded"}));
}

// The settings are counts of failures to come, so a 1 fails once and the next try succeeds: after
// 4.5 s the interstitial is loaded despite its failed first load. They are set before initialize
// because that call starts the loading.
TEST(AdNetworkSim, FailureSettingsDriveEveryFailureCallback) {
    AdNetwork run;
    run.ads().options.interstitialLoadFailures = 1;
    run.ads().options.bannerLoadFailures = 1;
    run.ads().options.bannerRefreshInterval = 1.0;
    run.ads().options.showFailures = 1;
    run.ads().initialize(kKey, AdSdk::kInterstitialAndBanner);
    run.rt->runSeconds(4.5);
    ASSERT_TRUE(run.ads().isLoaded(AdSdk::kInterstitial));
    // The result is not checked here, since the refusal is reported through the "showFailed"
    // callback one frame later.
    run.ads().show(AdSdk::kInterstitial);
    run.rt->runFrames(1);
    run.ads().expireBanner();
    run.rt->runFrames(1);
    auto names = run.listener.names();
    for (const char* expected : {"failedToLoad", "bannerFailedToLoad", "showFailed", "bannerExpired"})
        EXPECT_NE(std::find(names.begin(), names.end(), expected), names.end()) << expected;
    EXPECT_FALSE(run.ads().overlay().interstitial);  // a failed show puts nothing on screen
}

// Expiry takes the ad away immediately, and a new one loads by itself within 2.1 s. Only
// interstitials are started, so no banner callback can appear in the expected list.
TEST(AdNetworkSim, ExpiredInterstitialIsReplaced) {
    AdNetwork run;
    run.ads().initialize(kKey, AdSdk::kInterstitial);
    run.rt->runSeconds(2.0);
    run.ads().expireInterstitial();
    EXPECT_FALSE(run.ads().isLoaded(AdSdk::kInterstitial));
    run.rt->runSeconds(2.1);
    EXPECT_TRUE(run.ads().isLoaded(AdSdk::kInterstitial));
    EXPECT_EQ(run.listener.names(), (std::vector<std::string>{"loaded", "expired", "loaded"}));
}

// The bad keys each break one rule: 47 and 49 characters miss the length of 48, "g" is no hex
// digit, and "A" is one but in upper case.
TEST(AdNetworkSim, StartsOnceAndRefusesAMalformedKey) {
    struct Case {
        std::string key;
        bool starts;
    } cases[] = {{kKey, true}, {"", false}, {std::string(47, 'a'), false}, {std::string(48, 'g'), false},
                 {std::string(48, 'A'), false}, {std::string(49, 'a'), false}};
    for (const Case& c : cases) {
        GameRun run;
        run.ads().initialize(c.key, AdSdk::kInterstitialAndBanner);
        EXPECT_EQ(run.ads().isInitialized(), c.starts) << c.key;
        // Searching for an empty string succeeds at position 0 of any text, so the check below
        // would fail for an empty key whatever the trace holds. For the other keys, accepted or
        // refused, the trace must not contain the key.
        if (c.key.empty()) continue;
        for (auto& r : run.trace) EXPECT_EQ(r.dump().find(c.key), std::string::npos);
    }
    GameRun run;
    run.ads().initialize(kKey, AdSdk::kInterstitial, false);
    run.ads().initialize(kKey, AdSdk::kInterstitialAndBanner, true);
    // The second call is counted but changes nothing: consent stays false and the types stay
    // interstitial only.
    EXPECT_EQ(run.ads().initializeCalls(), 2);
    EXPECT_FALSE(run.ads().consent());  // the first call counts
    EXPECT_EQ(run.ads().initializedTypes(), AdSdk::kInterstitial);
}

TEST(BuildSettings, TheShippedFileHoldsWellFormedKeysAndAddresses) {
    GameRun run;
    const auto& build = run.rt->service<engine::BuildConfig>();
    EXPECT_TRUE(build.loaded);
    EXPECT_TRUE(build.androidAppKeyWellFormed);
    EXPECT_TRUE(build.iosAppKeyWellFormed);
    // Checked before the address below, because any string ends with an empty one and the suffix
    // test would then prove nothing.
    EXPECT_FALSE(build.packageId.empty());
    EXPECT_TRUE(build.storeUrl.ends_with(build.packageId));
    EXPECT_FALSE(build.privacyPolicyUrl.empty());
    EXPECT_FALSE(build.rateUrl.empty());
    EXPECT_FALSE(build.moreUrl.empty());
}

TEST(BuildSettings, AMalformedKeyIsReportedWithoutItsValue) {
    GameRun run;
    std::filesystem::create_directories(run.dir / "config");
    // Exactly 48 characters long, so the length is right and only the X, Y and Z make it
    // malformed; the iOS key below fails by its length instead.
    const std::string secret = "XYZ0123456789abcdef0123456789abcdef0123456789abc";
    std::ofstream(run.dir / "config" / "build.json")
        << R"({"ANDROID_APP_KEY": ")" << secret << R"(", "IOS_APP_KEY": "short", "packageId": "p",
              "storeUrl": "s", "privacyPolicyUrl": "u", "RateURL": "r"})";
    run.rt->setAssetsDir(run.dir.string());
    // The run's own BuildConfig was set up before the assets folder was switched, so a separate
    // object reads the file written here.
    engine::BuildConfig build;
    // Malformed keys do not make the load fail: it returns true, and the problems show only in the
    // two flags and the error records.
    EXPECT_TRUE(build.load(*run.rt, "config/build.json"));
    EXPECT_FALSE(build.androidAppKeyWellFormed);
    EXPECT_FALSE(build.iosAppKeyWellFormed);
    std::vector<std::string> errors;
    for (auto& r : run.trace)
        if (r["kind"] == "error") errors.push_back(r["line"].get<std::string>());
    // The order matters to the checks below: Android key, iOS key, then the missing address.
    // Errors from the set-up of the run would be counted as well, so it must produce none.
    ASSERT_EQ(errors.size(), 3u);  // two keys and the missing MoreURL
    EXPECT_NE(errors[0].find("ANDROID_APP_KEY"), std::string::npos);
    EXPECT_NE(errors[2].find("MoreURL"), std::string::npos);
    for (auto& e : errors) EXPECT_EQ(e.find(secret), std::string::npos);

    // The same object has just read a file, so this also shows that a failed load does not leave
    // `loaded` standing from before.
    EXPECT_FALSE(build.load(*run.rt, "config/absent.json"));
    EXPECT_FALSE(build.loaded);
}

// The first sheet comes from the request builder, the second from the Android route rebuilt call
// by call: an intent gets its action, type and extras, is wrapped in a chooser and is started on
// the current activity. Both end in the same list, told apart by `via`.
TEST(ShareSheets, TheNativeServiceAndTheIntentBothOpenTheSheet) {
    GameRun run;
    run.rt->service<engine::ShareService>().createRequest().setSubject("Hi").setText("link").share();

    engine::PhoneBridge& bridge = run.rt->service<engine::PhoneBridge>();
    // The class reference serves for static strings and static calls, while the object created
    // below carries the action, type and extras.
    engine::BridgeRef intentClass = bridge.getClass(engine::PhoneBridge::kIntentClass);
    engine::BridgeRef intent = bridge.newObject(engine::PhoneBridge::kIntentClass);
    bridge.call(intent, "setAction", {bridge.getStaticString(intentClass, "ACTION_SEND")});
    bridge.call(intent, "setType", {std::string("text/plain")});
    bridge.call(intent, "putExtra", {bridge.getStaticString(intentClass, "EXTRA_SUBJECT"), std::string("Hi")});
    bridge.call(intent, "putExtra", {bridge.getStaticString(intentClass, "EXTRA_TEXT"), std::string("link")});
    engine::BridgeRef holder = bridge.getClass(engine::PhoneBridge::kActivityHolderClass);
    engine::BridgeRef activity = bridge.getStaticObject(holder, engine::PhoneBridge::kCurrentActivityField);
    engine::BridgeValue chooser = bridge.callStatic(intentClass, "createChooser", {intent, std::string("Share Via")});
    bridge.call(activity, "startActivity", {chooser});
    EXPECT_TRUE(bridge.lastError().empty()) << bridge.lastError();

    const auto& sheets = run.rt->service<engine::ShareService>().sheets();
    ASSERT_EQ(sheets.size(), 2u);
    EXPECT_EQ(sheets[0].via, "native");
    EXPECT_EQ(sheets[1].via, "intent");
    EXPECT_EQ(sheets[1].title, "Share Via");
    for (const auto& s : sheets) {
        EXPECT_EQ(s.subject, "Hi");
        EXPECT_EQ(s.text, "link");
    }
}

// The holder class is still found; only its activity field comes back null, with lastError set. A
// call on a null reference then returns an empty value instead of throwing, and an unknown class
// name gives null, so a caller has to look at results or lastError to notice.
TEST(ShareSheets, WithoutACurrentActivityTheBridgeFailsQuietly) {
    GameRun run;
    engine::PhoneBridge& bridge = run.rt->service<engine::PhoneBridge>();
    bridge.activityAvailable = false;
    engine::BridgeRef holder = bridge.getClass(engine::PhoneBridge::kActivityHolderClass);
    EXPECT_EQ(bridge.getStaticObject(holder, engine::PhoneBridge::kCurrentActivityField), nullptr);
    EXPECT_FALSE(bridge.lastError().empty());
    engine::BridgeValue r = bridge.call(nullptr, "startActivity", {});
    EXPECT_TRUE(std::holds_alternative<std::monostate>(r));
    EXPECT_EQ(bridge.getClass("android.nothing"), nullptr);
    EXPECT_TRUE(run.rt->service<engine::ShareService>().sheets().empty());
}
