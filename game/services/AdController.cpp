/*
 * Runs the ads through one controller that outlives its scene. start() claims the static instance,
 * starts the service and registers for callbacks; from then on the service's callbacks drive the
 * audio pause, the pacing timer and the analytics events. ShowInterstitial() is static and works
 * through the current runtime, so it needs no controller at hand, but the pause it sets is lifted
 * in the controller's callbacks.
 */
#include "game/services/AdController.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/FieldReader.h"
#include "engine/core/Runtime.h"
#include "engine/services/BuildConfig.h"
#include "game/progress/SettingsKeys.h"
#include "game/services/AdConsent.h"
#include "game/services/AnalyticsController.h"

engine::Handle<AdController> AdController::instance;
bool AdController::timerTicked_ = true;

namespace {
const char* pascalBool(bool b) { return b ? "True" : "False"; }
}  // namespace

void AdController::load(engine::FieldReader& f) {
    f.read("ANDROID_APP_KEY", ANDROID_APP_KEY);
    f.read("IOS_APP_KEY", IOS_APP_KEY);
    f.read("interstitialInterval", interstitialInterval);
    f.read("interstitialTimer", interstitialTimer);
}

void AdController::start() {
    engine::Runtime& rt = runtime();
    // A later copy leaves before it touches the service, so the first controller's listeners stay
    // registered.
    if (instance && instance.get() != this) {
        rt.destroy(&object());
        return;
    }
    instance = this;
    // Only a top-level object outlives its scene, and the controller may come as part of a larger
    // placed template.
    if (object().parent()) object().setParent(nullptr, true);
    rt.keepAcrossScenes(&object());

    const engine::BuildConfig& build = rt.service<engine::BuildConfig>();
    // A key from the placed data wins; the build settings only fill an empty one.
    if (ANDROID_APP_KEY.empty()) ANDROID_APP_KEY = build.androidAppKey;
    if (IOS_APP_KEY.empty()) IOS_APP_KEY = build.iosAppKey;

    engine::AdSdk& ads = rt.service<engine::AdSdk>();
    if (engine::AdSdk::isWellFormedAppKey(ANDROID_APP_KEY))
        ads.initialize(ANDROID_APP_KEY, engine::AdSdk::kInterstitialAndBanner, AdConsent::personalisedAds(rt));
    else
        rt.log().error("AdController on '" + object().name() +
                       "': the Android application key is not 48 lowercase hexadecimal characters; "
                       "the ad service is not started and the game plays on without ads");
    // Both listeners are registered even when the key was refused. Callbacks arrive at the start
    // of a frame, so registering after initialize() misses none.
    ads.setInterstitialListener(this);
    ads.setBannerListener(this);
    showBanner();
}

// Counts only while the flag is down. With the default 40 seconds and frames of 0.5, 80 updates
// bring the timer to 40 and the 81st raises the flag.
void AdController::update() {
    if (timerTicked_) return;
    if (interstitialTimer < interstitialInterval) interstitialTimer += float(runtime().time().deltaTime);
    else timerTicked_ = true;
}

void AdController::onDestroy() {
    engine::AdSdk& ads = runtime().service<engine::AdSdk>();
    // A duplicate that removed itself also ends here, and must not unregister the live controller;
    // hence the comparison with this.
    if (ads.interstitialListener() == this) ads.setInterstitialListener(nullptr);
    if (ads.bannerListener() == this) ads.setBannerListener(nullptr);
}

void AdController::ShowInterstitial() {
    // As a static method it can be called when no runtime exists; it then does nothing.
    if (!engine::Runtime::hasCurrent()) return;
    engine::Runtime& rt = engine::Runtime::current();
    engine::Log& log = rt.log();
    log.info("Interstitial ShowInterstitial");
    log.info(std::string("Interstitial timerTicked: ") + pascalBool(timerTicked_));
    log.info("Interstitial USER_GROUP_AD: " +
             std::to_string(rt.settings().getInt(SettingsKeys::kUserGroupAd, SettingsKeys::kUserGroupAdDefault)));
    log.info(std::string("Interstitial ready: ") + pascalBool(IsInterstitialReady()));
    // Readiness alone decides; the pacing flag above is only reported.
    if (!IsInterstitialReady()) return;
    log.info("ShowInterstitial 2");
    // Paused before the show request, so that the game is silent when the ad appears.
    // onInterstitialClosed() and onInterstitialShowFailed() each lift the pause; a new way for an
    // ad to end must do so too.
    engine::Audio::setPaused(rt, true);
    // This event marks the request; "InterstitialShown" follows only when the service reports the
    // ad on screen.
    AnalyticsController::sendEvent("InterstitialShow");
    rt.service<engine::AdSdk>().show(engine::AdSdk::kInterstitial);
}

bool AdController::IsInterstitialReady() {
    if (!engine::Runtime::hasCurrent()) return false;
    return engine::Runtime::current().service<engine::AdSdk>().isLoaded(engine::AdSdk::kInterstitial);
}

void AdController::showBanner() {
    runtime().log().info("showBanner");
    runtime().service<engine::AdSdk>().show(engine::AdSdk::kBannerBottom);
}

void AdController::hideBanner() {
    runtime().log().info("hideBanner");
    runtime().service<engine::AdSdk>().hide(engine::AdSdk::kBanner);
}

// Covers the static members only; interstitialTimer belongs to each controller and starts anew
// with it.
void AdController::resetClassState() {
    instance.reset();
    timerTicked_ = true;
}

// Nothing to remember here: readiness is asked of the service at the moment an interstitial is
// wanted.
void AdController::onInterstitialLoaded(bool) {}
void AdController::onInterstitialFailedToLoad() {}

// The sound comes back, but the pacing timer stays as it was, because no interstitial has closed.
void AdController::onInterstitialShowFailed() {
    runtime().log().info("onInterstitialShowFailed");
    engine::Audio::setPaused(runtime(), false);
}

void AdController::onInterstitialShown() { AnalyticsController::sendEvent("InterstitialShown"); }

void AdController::onInterstitialClosed() {
    engine::Audio::setPaused(runtime(), false);
    // Zeroing the timer and lowering the flag belong together: update() ignores the timer while
    // the flag is up, and an old timer value would raise the flag too early.
    interstitialTimer = 0.0f;
    timerTicked_ = false;
    AnalyticsController::sendEvent("InterstitialClosed");
}

void AdController::onInterstitialClicked() {}
void AdController::onInterstitialExpired() {}

void AdController::onBannerLoaded(int, bool) {
    AnalyticsController::sendEvent("BannerLoaded");
    // The request made in start() can come before a banner has loaded, so it is repeated once one
    // has.
    showBanner();
}

void AdController::onBannerFailedToLoad() { runtime().log().info("banner failed"); }

void AdController::onBannerShown() {
    runtime().log().info("banner opened");
    AnalyticsController::sendEvent("BannerShown");
}

void AdController::onBannerClicked() { runtime().log().info("banner clicked"); }
void AdController::onBannerExpired() { runtime().log().info("banner expired"); }
