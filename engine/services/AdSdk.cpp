/*
 * Runs a simulated ad network as two small state machines, one slot for the interstitial and one
 * for the banner, timed by the runtime's game clock. Calls such as show and closeAd change a slot
 * at once but only queue the matching event; deliverDue moves loads, the close button and
 * refreshes forward, then hands the queue to the listeners. nextDueAt repeats deliverDue's timing
 * conditions without changing anything, so the two have to be edited together. Nothing is
 * delivered until attach has supplied a runtime.
 */
#include "engine/services/AdSdk.h"

#include <algorithm>

#include "engine/core/Runtime.h"
#include "engine/core/ScreenChanges.h"

namespace engine {

namespace {

// Seconds after showing. deliverDue and nextDueAt both fall back to it under the same condition,
// so the announced time matches the actual close.
constexpr double kHeadlessAutoClose = 3.0;
// Absorbs rounding in the clock: with a load due at 2.0, a frame at 1.9999999999 counts as due
// instead of waiting one more frame.
constexpr double kTimeEpsilon = 1e-9;

// The interstitial mask is 3, two bits, and either one is enough: 1, 2 and 7 match, 4 and 128 do
// not.
bool wantsInterstitial(int types) { return (types & AdSdk::kInterstitial) != 0; }
bool wantsBanner(int types) { return (types & (AdSdk::kBanner | AdSdk::kBannerBottom)) != 0; }
// 7 is the position of BannerLoaded in Event, after seven interstitial values (0 to 6); adding or
// moving an event shifts this boundary.
bool isBannerEvent(int e) { return e >= 7; }  // the banner events follow the interstitial ones

const char* callbackName(int e) {
    // Indexed by the numeric value of Event without a bounds check, so the order and count must
    // match the enum.
    static const char* const names[] = {
        "onInterstitialLoaded", "onInterstitialFailedToLoad", "onInterstitialShowFailed", "onInterstitialShown",
        "onInterstitialClosed", "onInterstitialClicked",      "onInterstitialExpired",    "onBannerLoaded",
        "onBannerFailedToLoad", "onBannerShown",              "onBannerClicked",          "onBannerExpired"};
    return names[e];
}

}  // namespace

bool AdSdk::isWellFormedAppKey(const std::string& key) {
    if (key.size() != 48) return false;
    for (char c : key)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

void AdSdk::attach(Runtime& rt) {
    // Keeps a pointer, not a copy: the runtime has to outlive its use here.
    rt_ = &rt;
    // Callbacks alternate between two buffers, so a steady frame reuses their storage.
    queue_.reserve(16);
    delivering_.reserve(16);
}

// Without a runtime the time is 0, so a 2 second load requested before attach falls due at game
// time 2.0.
double AdSdk::now() const { return rt_ ? rt_->time().time : 0.0; }

void AdSdk::traceCall(const char* call, int types, bool result) {
    if (rt_ && rt_->trace().enabled()) rt_->trace().emit("ads", {{"call", call}, {"types", types}, {"result", result}});
}

void AdSdk::initialize(const std::string& appKey, int adTypes, bool consent) {
    // Counted before any check, so ignored calls and calls with a malformed key are included.
    ++initializeCalls_;
    if (rt_ && rt_->trace().enabled())
        rt_->trace().emit("ads", {{"call", "initialize"}, {"types", adTypes}, {"consent", consent}, {"ignored", initialized_}});
    if (initialized_) return;
    // A rejected key leaves initialized_ false, so a later call with a well-formed key can still
    // start the service.
    if (!isWellFormedAppKey(appKey)) {
        if (rt_) rt_->log().error("ads: the application key is not 48 lowercase hexadecimal characters; the ad service stays off");
        return;
    }
    initialized_ = true;
    // Has to be set before the loads start, because they copy consent_ as the kind of ad
    // requested.
    consent_ = consent;
    types_ = adTypes;
    if (wantsInterstitial(adTypes)) startInterstitialLoad(options.interstitialLoadDelay);
    if (wantsBanner(adTypes)) startBannerLoad(options.bannerLoadDelay);
}

void AdSdk::updateConsent(bool consent) {
    const bool changed = initialized_ && consent != consent_;
    if (rt_ && rt_->trace().enabled())
        rt_->trace().emit("ads", {{"call", "updateConsent"}, {"consent", consent}, {"ignored", !initialized_}});
    if (!changed) return;
    consent_ = consent;
    // What is waiting to be shown was picked under the old answer: it is fetched again. An
    // interstitial on screen is the player's to close; the next one is of the new kind.
    if (interstitial_ == Slot::Loading || interstitial_ == Slot::Loaded)
        startInterstitialLoad(options.interstitialLoadDelay);
    // A banner on screen stays in the Loaded state, so it is caught here too: it leaves the screen
    // and needs another show once the new one has loaded.
    if (banner_ == Slot::Loading || banner_ == Slot::Loaded) {
        bannerVisible_ = false;
        startBannerLoad(options.bannerLoadDelay);
    }
    noteOverlayChange();
}

void AdSdk::setInterstitialListener(InterstitialListener* listener) {
    interstitialListener_ = listener;
    traceCall("setInterstitialListener", kInterstitial, listener != nullptr);
}

void AdSdk::setBannerListener(BannerListener* listener) {
    bannerListener_ = listener;
    traceCall("setBannerListener", kBanner, listener != nullptr);
}

bool AdSdk::isLoaded(int adTypes) const {
    // With a combined mask one loaded type is enough: 7 gives true when just the banner is ready.
    return (wantsInterstitial(adTypes) && interstitial_ == Slot::Loaded) ||
           (wantsBanner(adTypes) && banner_ == Slot::Loaded);
}

bool AdSdk::show(int adTypes) {
    bool taken = false;
    if (initialized_ && wantsInterstitial(adTypes) && interstitial_ == Slot::Loaded) {
        taken = true;
        if (options.showFailures > 0) {
            --options.showFailures;
            // Queued before the reload starts, since queue records the current ad's kind and
            // startInterstitialLoad overwrites it.
            queue(Event::InterstitialShowFailed);
            startInterstitialLoad(options.interstitialLoadDelay);
        } else {
            interstitial_ = Slot::Showing;
            shownAt_ = now();
            closeVisibleAt_ = shownAt_ + options.closeButtonDelay;
            // A delay of 0 shows the button immediately, without waiting for deliverDue. With 1.5,
            // an ad shown at 10.0 gets its button at 11.5.
            closeVisible_ = options.closeButtonDelay <= 0.0;
            queue(Event::InterstitialShown);
        }
    }
    if (initialized_ && wantsBanner(adTypes) && banner_ == Slot::Loaded) {
        taken = true;
        // Showing a banner that is already visible still counts as taken, but it neither reports a
        // second BannerShown nor restarts the refresh timer.
        if (!bannerVisible_) {
            bannerVisible_ = true;
            bannerRefreshAt_ = now() + options.bannerRefreshInterval;
            queue(Event::BannerShown);
        }
    }
    if (rt_ && rt_->trace().enabled()) {
        Json record = {{"call", "show"}, {"types", adTypes}, {"result", taken}};
        if (taken) record["ad"] = kindOf(wantsInterstitial(adTypes) ? interstitialPersonalised_ : bannerPersonalised_);
        rt_->trace().emit("ads", record);
    }
    noteOverlayChange();
    return taken;
}

void AdSdk::hide(int adTypes) {
    // The slot stays Loaded, so a later show can bring the banner back without a new load.
    if (wantsBanner(adTypes)) bannerVisible_ = false;
    traceCall("hide", adTypes, true);
    noteOverlayChange();
}

void AdSdk::noteOverlayChange() {
    const Overlay o = overlay();
    // The personalised flags need no comparison: they are rewritten when a load starts, and by
    // then that ad is off the screen.
    if (o.interstitial == drawnOverlay_.interstitial && o.closeVisible == drawnOverlay_.closeVisible &&
        o.banner == drawnOverlay_.banner)
        return;
    drawnOverlay_ = o;
    ScreenChanges::note();  // the overlay is drawn over the game
}

AdSdk::Overlay AdSdk::overlay() const {
    Overlay o;
    o.interstitial = interstitial_ == Slot::Showing;
    o.closeVisible = o.interstitial && closeVisible_;
    o.banner = bannerVisible_;
    o.interstitialPersonalised = interstitialPersonalised_;
    o.bannerPersonalised = bannerPersonalised_;
    return o;
}

void AdSdk::closeAd() {
    // Decided before closing, because closeInterstitial changes both values; a tap that comes too
    // early is traced with result false.
    const bool closing = interstitial_ == Slot::Showing && closeVisible_;
    traceCall("closeAd", kInterstitial, closing);
    if (closing) closeInterstitial();
    noteOverlayChange();
}

void AdSdk::clickInterstitial() {
    // A click just reports; the ad stays up until it is closed.
    if (interstitial_ == Slot::Showing) queue(Event::InterstitialClicked);
}

void AdSdk::clickBanner() {
    if (bannerVisible_) queue(Event::BannerClicked);
}

void AdSdk::expireInterstitial() {
    // An interstitial already on screen is in Showing, so it cannot expire.
    if (interstitial_ != Slot::Loaded) return;
    queue(Event::InterstitialExpired);
    startInterstitialLoad(options.interstitialLoadDelay);
}

void AdSdk::expireBanner() {
    if (banner_ != Slot::Loaded) return;
    bannerVisible_ = false;
    queue(Event::BannerExpired);
    startBannerLoad(options.bannerLoadDelay);
    noteOverlayChange();
}

void AdSdk::startInterstitialLoad(double delay) {
    interstitial_ = Slot::Loading;
    // Fixes the kind at request time; a later consent change reaches this ad only through a fresh
    // load.
    interstitialPersonalised_ = consent_;
    interstitialDueAt_ = now() + delay;
    closeVisible_ = false;
}

void AdSdk::startBannerLoad(double delay) {
    // Leaves bannerVisible_ alone, so a caller that replaces a visible banner clears it first.
    banner_ = Slot::Loading;
    bannerPersonalised_ = consent_;
    bannerDueAt_ = now() + delay;
}

void AdSdk::closeInterstitial() {
    queue(Event::InterstitialClosed);
    startInterstitialLoad(options.interstitialLoadDelay);
}

void AdSdk::queue(Event e) {
    queue_.push_back({e, isBannerEvent(int(e)) ? bannerPersonalised_ : interstitialPersonalised_});
}

void AdSdk::deliverDue() {
    if (!rt_) return;
    const double t = now() + kTimeEpsilon;
    if (initialized_) {
        if (interstitial_ == Slot::Loading && t >= interstitialDueAt_) {
            const bool fails = !options.interstitialFill || options.interstitialLoadFailures > 0;
            // Used up by each completed attempt, even when the fill setting alone would fail it.
            // With a count of 2 and fill on, two loads fail and the third succeeds.
            if (options.interstitialLoadFailures > 0) --options.interstitialLoadFailures;
            if (fails) {
                queue(Event::InterstitialFailedToLoad);
                startInterstitialLoad(options.interstitialLoadDelay);
            } else {
                interstitial_ = Slot::Loaded;
                queue(Event::InterstitialLoaded);
            }
        }
        if (interstitial_ == Slot::Showing) {
            if (!closeVisible_ && t >= closeVisibleAt_) {
                closeVisible_ = true;
                if (rt_->trace().enabled()) rt_->trace().emit("ads", {{"state", "closeVisible"}});
            }
            std::optional<double> autoClose = options.autoCloseAfter;
            if (!autoClose && !rt_->rendering()) autoClose = kHeadlessAutoClose;
            // Tested after the button update, so both can happen in one pass. Shown at 10.0 with a
            // button delay of 1.5 and auto-close after 1.0, the ad closes at 11.5, not 11.0.
            if (closeVisible_ && autoClose && t >= shownAt_ + *autoClose) closeInterstitial();
        }
        if (banner_ == Slot::Loading && t >= bannerDueAt_) {
            const bool fails = !options.bannerFill || options.bannerLoadFailures > 0;
            if (options.bannerLoadFailures > 0) --options.bannerLoadFailures;
            if (fails) {
                queue(Event::BannerFailedToLoad);
                // With no refresh interval there is no retry: the slot goes Idle, and no later
                // call starts a load from that state.
                if (options.bannerRefreshInterval > 0.0) startBannerLoad(options.bannerRefreshInterval);
                else banner_ = Slot::Idle;
            } else {
                banner_ = Slot::Loaded;
                queue(Event::BannerLoaded);
            }
        }
        // A visible banner is swapped for a fresh one now and then; the swap is reported as a load.
        if (banner_ == Slot::Loaded && bannerVisible_ && options.bannerRefreshInterval > 0.0 && t >= bannerRefreshAt_) {
            // Counted from now rather than from the missed time, so a long gap yields one refresh:
            // due at 30 but reached at 95, the next is at 125.
            bannerRefreshAt_ = now() + options.bannerRefreshInterval;
            queue(Event::BannerLoaded);
        }
    }
    // Comes before the early return because the close button can appear without any event being
    // queued.
    noteOverlayChange();
    if (queue_.empty()) return;
    // Listeners may call back into the service while the loop runs; their events go into the other
    // buffer, so the iteration stays valid and they wait for the next deliverDue.
    delivering_.swap(queue_);
    for (const Queued& q : delivering_) deliver(q);
    delivering_.clear();
}

double AdSdk::nextDueAt() const {
    if (!rt_) return kNever;
    // Undelivered events make the next step due immediately, whatever the slots are waiting for.
    if (!queue_.empty()) return now();
    if (!initialized_) return kNever;
    double due = kNever;
    if (interstitial_ == Slot::Loading) due = std::min(due, interstitialDueAt_);
    if (interstitial_ == Slot::Showing) {
        if (!closeVisible_) due = std::min(due, closeVisibleAt_);
        std::optional<double> autoClose = options.autoCloseAfter;
        if (!autoClose && !rt_->rendering()) autoClose = kHeadlessAutoClose;
        // The later of the two times, as auto-close also waits for the button. With the ad shown
        // at 10.0, button delay 1.5 and auto-close 3.0, this yields 13.0, while the button itself
        // is due at 11.5.
        if (autoClose) due = std::min(due, std::max(closeVisibleAt_, shownAt_ + *autoClose));
    }
    if (banner_ == Slot::Loading) due = std::min(due, bannerDueAt_);
    if (banner_ == Slot::Loaded && bannerVisible_ && options.bannerRefreshInterval > 0.0)
        due = std::min(due, bannerRefreshAt_);
    return due;
}

void AdSdk::deliver(const Queued& q) {
    const Event e = q.event;
    if (rt_ && rt_->trace().enabled())
        rt_->trace().emit("ads", {{"callback", callbackName(int(e))}, {"ad", kindOf(q.personalised)}});
    // Read afresh for each event, so a listener replaced during one callback does not receive the
    // events after it.
    InterstitialListener* i = interstitialListener_;
    BannerListener* b = bannerListener_;
    switch (e) {
        case Event::InterstitialLoaded: if (i) i->onInterstitialLoaded(false); break;
        case Event::InterstitialFailedToLoad: if (i) i->onInterstitialFailedToLoad(); break;
        case Event::InterstitialShowFailed: if (i) i->onInterstitialShowFailed(); break;
        case Event::InterstitialShown: if (i) i->onInterstitialShown(); break;
        case Event::InterstitialClosed: if (i) i->onInterstitialClosed(); break;
        case Event::InterstitialClicked: if (i) i->onInterstitialClicked(); break;
        case Event::InterstitialExpired: if (i) i->onInterstitialExpired(); break;
        // The height is read at delivery, so a change made after the load completed is already
        // reflected.
        case Event::BannerLoaded: if (b) b->onBannerLoaded(options.bannerHeight, false); break;
        case Event::BannerFailedToLoad: if (b) b->onBannerFailedToLoad(); break;
        case Event::BannerShown: if (b) b->onBannerShown(); break;
        case Event::BannerClicked: if (b) b->onBannerClicked(); break;
        case Event::BannerExpired: if (b) b->onBannerExpired(); break;
    }
}

}  // namespace engine
