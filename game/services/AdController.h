#pragma once
// The ad controller: one for the whole run. Starts the ad service with the player's consent
// answer (AdConsent re-initialises it when the answer changes), keeps a banner at the bottom of
// the screen, shows an interstitial whenever one is loaded and asked for (game audio paused while
// it is up), and reports the ad milestones as analytics events.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/services/AdSdk.h"

class AdController : public engine::Component,
                     public engine::AdSdk::InterstitialListener,
                     public engine::AdSdk::BannerListener {
public:
    /// The ad service's application key for Android; empty in the data: the build settings' key.
    std::string ANDROID_APP_KEY;
    /// The key for the other phone platform; kept, not used.
    std::string IOS_APP_KEY;
    /// Pacing interval, seconds.
    float interstitialInterval = 40.0f;
    /// Seconds of frames since the last interstitial closed; stops growing at the interval.
    float interstitialTimer = 0.0f;

    void load(engine::FieldReader& f) override;
    /// First-frame step: a later copy removes its own object; the first claims the slot, stays
    /// across scenes, starts the service once with the player's stored answer on personalised
    /// ads (a malformed key is reported and leaves ads off), registers for its callbacks and
    /// shows the banner.
    void start() override;
    /// Advances the pacing timer.
    void update() override;
    void onDestroy() override;

    /// Shows an interstitial when one is loaded, pausing game audio until it closes or fails to
    /// show; otherwise only writes its diagnostic lines. Main thread only.
    static void ShowInterstitial();
    /// The ad service's is-loaded answer for interstitials.
    static bool IsInterstitialReady();

    void showBanner();
    void hideBanner();

    /// The live controller, or null.
    static AdController* live() { return instance.get(); }
    /// Pacing flag: the interval has passed since the last interstitial closed (or none has).
    static bool timerTicked() { return timerTicked_; }
    /// Puts the class-wide state back to its start-of-app values (tests make many runs).
    static void resetClassState();

    // --- ad service callbacks (main thread, start of a frame) ----------------
    void onInterstitialLoaded(bool isPrecache) override;
    void onInterstitialFailedToLoad() override;
    void onInterstitialShowFailed() override;
    void onInterstitialShown() override;
    void onInterstitialClosed() override;
    void onInterstitialClicked() override;
    void onInterstitialExpired() override;
    void onBannerLoaded(int height, bool isPrecache) override;
    void onBannerFailedToLoad() override;
    void onBannerShown() override;
    void onBannerClicked() override;
    void onBannerExpired() override;

private:
    static engine::Handle<AdController> instance;
    static bool timerTicked_;
};
