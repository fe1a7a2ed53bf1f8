/*
 * Keeps one run-long holder by letting a newly woken copy destroy the one before it, and counts
 * finished games on the survivor.
 */
#include "game/services/AdsManager.h"

#include <string>

#include "engine/core/Runtime.h"

engine::Handle<AdsManager> AdsManager::instance;

void AdsManager::awake() {
    engine::Runtime& rt = runtime();
    // The older holder's count goes with it; the newcomer counts from 0.
    if (AdsManager* older = instance.get(); older && older != this) rt.destroy(&older->object());
    instance = this;
    // Only a top-level object outlives its scene.
    if (object().parent()) object().setParent(nullptr, true);
    rt.keepAcrossScenes(&object());
}

void AdsManager::ShowInterstitialAd_FinishedGame() {
    ++finishedGameCount;
    runtime().log().info("ShowInterstitialAd:" + std::to_string(finishedGameCount));
}
