/*
 * Picks the next scene: any nonzero "result_gdpr", whichever answer was given, skips the consent
 * screen.
 */
#include "game/shell/loading.h"

#include "engine/core/Runtime.h"

void loading::start() {
    engine::Runtime& rt = runtime();
    if (rt.settings().getInt("result_gdpr", 0) != 0)
        rt.loadScene("AppodealDemo");
    else
        rt.loadScene("GDPR");
}
