/*
 * Enters two component types in the runtime's registry under text names, then binds the names of
 * their button handlers to methods.
 */
#include "game/services/ConsentAndShareModule.h"

#include "engine/core/Runtime.h"
#include "game/services/GDPR.h"
#include "game/services/Share.h"

void installConsentAndShare(engine::Runtime& rt) {
    engine::ComponentRegistry& r = rt.registry();
    r.add<GDPR>("GDPR");
    // The handler name is a string of its own: renaming the C++ method does not change the name it
    // is registered under.
    r.handler<GDPR>("GDPR", "onYesClick", &GDPR::onYesClick);
    r.handler<GDPR>("GDPR", "onNoClick", &GDPR::onNoClick);
    r.handler<GDPR>("GDPR", "onCloseClick", &GDPR::onCloseClick);
    r.handler<GDPR>("GDPR", "onPLClick", &GDPR::onPLClick);

    r.add<Share>("Share");
    r.handler<Share>("Share", "TouchShare", &Share::TouchShare);
    r.handler<Share>("Share", "OnAndroidTextSharingClick", &Share::OnAndroidTextSharingClick);
    r.handler<Share>("Share", "OniOSTextSharingClick", &Share::OniOSTextSharingClick);
    r.handler<Share>("Share", "RateUs", &Share::RateUs);
}
