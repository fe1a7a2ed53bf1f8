#pragma once
// Our stand-in for the ad-mediation service: a simulated ad network behind the service's contract.
//
// [SECTION] What it simulates
//   - initialise starts loading the requested types: an interstitial is ready after
//     `interstitialLoadDelay`, a banner after `bannerLoadDelay`; failed loads retry after the
//     same delay (banners after `bannerRefreshInterval`, if any).
//   - show(interstitial) puts a full-screen ad over the game; its close button appears after
//     `closeButtonDelay`; the player (a UI overlay or a script) closes it with `closeAd`. Headless
//     runs close it by themselves after `autoCloseAfter`, so unattended runs go on. Each shown
//     interstitial is followed by the loading of the next one.
//   - show(banner) places the loaded banner at the bottom of the screen; a visible banner is
//     refreshed (a new banner-loaded report) every `bannerRefreshInterval`.
//   - the fill and failure settings make loads fail, shows fail and banners fail, so that every
//     listener callback can be driven.
//   - consent: each ad is loaded as personalised when the player agreed to personalised ads and as
//     non-personalised otherwise; `updateConsent` changes the answer of a started service, and the
//     ads loaded under the old answer that are not on screen are loaded again. The placeholder and
//     the trace say which kind each ad is.
//
// [SECTION] Delivery
//   Listener callbacks are queued and delivered on the main thread at the start of a frame (after
//   input, before start steps), by the services pump; a callback caused by a call in frame N
//   arrives at the start of frame N + 1 at the earliest. Every call and every callback is reported
//   to the trace (kind "ads"). The application key is never reported.
#include <optional>
#include <string>
#include <vector>

namespace engine {

class Runtime;

class AdSdk {
public:
    // Ad types are bit masks, as the service publishes them.
    static constexpr int kInterstitial = 3;
    static constexpr int kBanner = 4;         ///< a banner at any position (hide)
    static constexpr int kBannerBottom = 8;   ///< a banner at the bottom of the screen (show)
    static constexpr int kInterstitialAndBanner = kInterstitial | kBanner;  ///< 7
    static constexpr int kRewardedVideo = 128;

    /// Application keys are 48 lowercase hexadecimal characters.
    static bool isWellFormedAppKey(const std::string& key);

    class InterstitialListener {
    public:
        virtual ~InterstitialListener() = default;
        virtual void onInterstitialLoaded(bool isPrecache) = 0;
        virtual void onInterstitialFailedToLoad() = 0;
        virtual void onInterstitialShowFailed() = 0;
        virtual void onInterstitialShown() = 0;
        virtual void onInterstitialClosed() = 0;
        virtual void onInterstitialClicked() = 0;
        virtual void onInterstitialExpired() = 0;
    };

    class BannerListener {
    public:
        virtual ~BannerListener() = default;
        /// `height` in pixels of the banner; `isPrecache` marks a cheaper back-up ad.
        virtual void onBannerLoaded(int height, bool isPrecache) = 0;
        virtual void onBannerFailedToLoad() = 0;
        virtual void onBannerShown() = 0;
        virtual void onBannerClicked() = 0;
        virtual void onBannerExpired() = 0;
    };

    /// The simulated network. Change before or during a run; read when the next step happens.
    struct Options {
        double interstitialLoadDelay = 2.0;  ///< seconds to load (and to retry) an interstitial
        bool interstitialFill = true;        ///< false: every interstitial load fails
        int interstitialLoadFailures = 0;    ///< so many next interstitial loads fail
        int showFailures = 0;                ///< so many next interstitial shows fail
        double closeButtonDelay = 1.5;       ///< seconds until the close button appears
        /// Seconds after which a shown interstitial closes by itself (once its close button is
        /// there). Unset: 3 s in headless runs, never while a window is drawn.
        std::optional<double> autoCloseAfter;
        double bannerLoadDelay = 1.0;        ///< seconds to load a banner
        bool bannerFill = true;              ///< false: every banner load fails
        int bannerLoadFailures = 0;          ///< so many next banner loads fail
        double bannerRefreshInterval = 30.0; ///< seconds between banner refreshes; 0: never
        int bannerHeight = 50;
    };

    /// What the renderer draws over everything: a full-screen ad panel ("Ad") with a close button
    /// once `closeVisible`, and a strip at the bottom of the screen while `banner`; each one says
    /// whether it is a personalised ad.
    struct Overlay {
        bool interstitial = false;
        bool closeVisible = false;
        bool banner = false;
        bool interstitialPersonalised = false;
        bool bannerPersonalised = false;
    };

    /// Binds the service to a runtime (clock, trace, log); done by `installServices`.
    void attach(Runtime& rt);

    Options options;

    // --- the service's calls --------------------------------------------------
    /// Starts the service and the loading of `adTypes`; later calls are ignored. A malformed key
    /// is reported (not its value) and the service stays off. `consent`: the player agreed to
    /// personalised ads; without it every ad is non-personalised. The short form (no `consent`)
    /// is the service's own, and means consent given.
    void initialize(const std::string& appKey, int adTypes, bool consent = true);
    /// Starts a started service again with a new consent answer: from now on its ads are of the
    /// new kind; a loaded ad of the old kind is dropped and loaded again (the listener hears a new
    /// load), while an interstitial on screen stays until it closes. Ignored (and traced as such)
    /// before the service has started.
    void updateConsent(bool consent);
    bool isInitialized() const { return initialized_; }
    /// The listener gets interstitial events from now on; null stops them.
    void setInterstitialListener(InterstitialListener* listener);
    void setBannerListener(BannerListener* listener);
    InterstitialListener* interstitialListener() const { return interstitialListener_; }
    BannerListener* bannerListener() const { return bannerListener_; }
    /// True when an ad of the type can be shown now.
    bool isLoaded(int adTypes) const;
    /// Shows the ad; true when the request was taken (a show that then fails is reported to the
    /// listener).
    bool show(int adTypes);
    /// Removes a shown banner.
    void hide(int adTypes);

    // --- the device side ------------------------------------------------------
    Overlay overlay() const;
    /// The player taps the interstitial's close button; ignored while it is not visible.
    void closeAd();
    void clickInterstitial();
    void clickBanner();
    /// The network withdraws the loaded ad (a new one is loaded).
    void expireInterstitial();
    void expireBanner();

    /// Advances the simulation and delivers due callbacks; the services pump calls it at the
    /// start of every frame.
    void deliverDue();
    /// Game time at which `deliverDue` next has something to do (a load completes, the close
    /// button shows, a banner refreshes); kNever when nothing waits.
    double nextDueAt() const;

    // --- for tests and the trace ----------------------------------------------
    int initializeCalls() const { return initializeCalls_; }
    bool consent() const { return consent_; }
    int initializedTypes() const { return types_; }

private:
    enum class Slot { Idle, Loading, Loaded, Showing };
    /// Notes a change of what `overlay` shows, for the frame loop.
    void noteOverlayChange();
    Overlay drawnOverlay_;
    enum class Event {
        InterstitialLoaded, InterstitialFailedToLoad, InterstitialShowFailed, InterstitialShown,
        InterstitialClosed, InterstitialClicked, InterstitialExpired,
        BannerLoaded, BannerFailedToLoad, BannerShown, BannerClicked, BannerExpired
    };
    /// A callback on its way, with the kind of the ad it is about.
    struct Queued {
        Event event;
        bool personalised;
    };
    double now() const;
    void queue(Event e);
    void deliver(const Queued& q);
    void startInterstitialLoad(double delay);
    void startBannerLoad(double delay);
    /// The trace's word for an ad's kind.
    static const char* kindOf(bool personalised) { return personalised ? "personalised" : "non-personalised"; }
    void closeInterstitial();
    void traceCall(const char* call, int types, bool result);

    Runtime* rt_ = nullptr;
    bool initialized_ = false;
    bool consent_ = false;
    int types_ = 0;
    int initializeCalls_ = 0;
    InterstitialListener* interstitialListener_ = nullptr;
    BannerListener* bannerListener_ = nullptr;

    Slot interstitial_ = Slot::Idle;
    bool interstitialPersonalised_ = false;  // the consent the slot's ad was requested under
    double interstitialDueAt_ = 0.0;
    double closeVisibleAt_ = 0.0;
    double shownAt_ = 0.0;
    bool closeVisible_ = false;

    Slot banner_ = Slot::Idle;
    bool bannerPersonalised_ = false;
    double bannerDueAt_ = 0.0;
    double bannerRefreshAt_ = 0.0;
    bool bannerVisible_ = false;

    std::vector<Queued> queue_;
    std::vector<Queued> delivering_;
};

}  // namespace engine
