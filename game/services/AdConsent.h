#pragma once
// The player's answer on personalised ads: stored under "result_gdpr_sdk" by the consent screen
// (1 yes, 0 no) and changed later in the settings popup. Only a stored 1 counts as consent; a
// player who never answered gets what a "no" gets. The ad layer starts with the answer and the
// app-events service follows it; a change reaches both at once, without a restart.
namespace engine {
class Runtime;
}

namespace AdConsent {

/// True when the player agreed to personalised ads.
bool personalisedAds(engine::Runtime& rt);

/// Stores the answer (saved at once: a withdrawn consent must not come back after a crash),
/// re-initialises the started ad layer with it and tells the app-events service. Main thread.
void setPersonalisedAds(engine::Runtime& rt, bool agreed);

/// Hands the stored answer to the app-events service, before it records anything of this run.
void applyToAppEvents(engine::Runtime& rt);

}  // namespace AdConsent
