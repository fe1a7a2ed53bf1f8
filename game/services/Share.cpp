/*
 * Shares a subject line and a store link, and opens the store page for rating. The awake step
 * settles both texts; a share touch then starts a routine that waits for the end of the frame and
 * hands them to the native share service or, step by step, to Android through the phone bridge.
 */
#include "game/services/Share.h"

#include "engine/core/FieldReader.h"
#include "engine/core/Runtime.h"
#include "engine/services/BuildConfig.h"
#include "engine/services/PhoneBridge.h"
#include "engine/services/ShareService.h"

void Share::load(engine::FieldReader& f) {
    f.read("shareSubject", shareSubject);
    f.read("storeLink", storeLink);
}

void Share::awake() {
    shareSubject = shareSubject.empty() ? runtime().strings().text("share.subject") : runtime().strings().translate(shareSubject);
    if (storeLink.empty()) storeLink = runtime().service<engine::BuildConfig>().storeUrl;
}

void Share::TouchShare() { startRoutine(RequestShare()); }

engine::Routine Share::RequestShare() {
    co_await engine::EndOfFrame{};
    runtime().service<engine::ShareService>().createRequest().setSubject(shareSubject).setText(storeLink).share();
}

void Share::OnAndroidTextSharingClick() { startRoutine(ShareAndroidText()); }

engine::Routine Share::ShareAndroidText() {
    co_await engine::EndOfFrame{};
    using engine::BridgeRef;
    using engine::BridgeValue;
    engine::PhoneBridge& bridge = runtime().service<engine::PhoneBridge>();
    // An error left from earlier use of the bridge would make the first check below fail, so it is
    // cleared to keep failed() about this attempt.
    bridge.clearError();
    // The bridge reports its own failures; the player is told nothing.
    const auto failed = [&bridge] { return !bridge.lastError().empty(); };

    BridgeRef intentClass = bridge.getClass("android.content.Intent");
    if (!intentClass) co_return;
    BridgeRef intent = bridge.newObject("android.content.Intent");
    if (!intent) co_return;
    bridge.call(intent, "setAction", {bridge.getStaticString(intentClass, "ACTION_SEND")});
    // The result of the call is not looked at, so lastError is checked after each step; an error
    // stops the attempt before the intent reaches startActivity.
    if (failed()) co_return;
    bridge.call(intent, "setType", {std::string("text/plain")});
    if (failed()) co_return;
    bridge.call(intent, "putExtra", {bridge.getStaticString(intentClass, "EXTRA_SUBJECT"), shareSubject});
    if (failed()) co_return;
    bridge.call(intent, "putExtra", {bridge.getStaticString(intentClass, "EXTRA_TEXT"), storeLink});
    if (failed()) co_return;

    // In Android startActivity is an instance method, so the running activity is fetched first,
    // from a static field of the holder class.
    BridgeRef holder = bridge.getClass(engine::PhoneBridge::kActivityHolderClass);
    if (!holder) co_return;
    BridgeRef activity = bridge.getStaticObject(holder, engine::PhoneBridge::kCurrentActivityField);
    if (!activity) co_return;
    // The static createChooser wraps the intent in a new one that shows the app picker, so its
    // result is started below, not the intent itself.
    BridgeValue chooser = bridge.callStatic(intentClass, "createChooser", {intent, std::string("Share Via")});
    if (failed()) co_return;
    bridge.call(activity, "startActivity", {chooser});
}

void Share::OniOSTextSharingClick() {}

void Share::RateUs() {
    engine::Runtime& rt = runtime();
    rt.platform().openUrl("market://details?id=" + rt.service<engine::BuildConfig>().packageId);
}
