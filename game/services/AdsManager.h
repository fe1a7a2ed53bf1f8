#pragma once
// A second run-long holder with a finished-game counter. The newest holder replaces the older
// one (the opposite of AdController, where a later copy removes itself).
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

class AdsManager : public engine::Component {
public:
    /// Games finished, counted by `ShowInterstitialAd_FinishedGame`; per holder.
    int32_t finishedGameCount = 0;

    /// Destroys the older holder's object, takes the slot and stays across scenes.
    void awake() override;

    /// The live holder, or null.
    static AdsManager* Instance() { return instance.get(); }
    /// Counts a finished game and logs the count; shows no ad.
    void ShowInterstitialAd_FinishedGame();

    static void resetClassState() { instance.reset(); }

private:
    static engine::Handle<AdsManager> instance;
};
