/*
 * Sets up the run on awake, then loads "Menu" in the background from start. Waking and returning
 * from a pause share one step, which activates the app-events service and initialises it first if
 * need be.
 */
#include "game/shell/LoadScene.h"

#include "engine/core/Runtime.h"
#include "engine/services/AppEventsSdk.h"

void LoadScene::awake() {
    engine::Runtime& rt = runtime();
    rt.log().setEnabled(false);
    rt.time().targetFrameRate = 60;
    bringUpAppEvents();
}

void LoadScene::start() { startRoutine(loadMenu()); }

void LoadScene::onApplicationPause(bool paused) {
    if (paused) return;
    bringUpAppEvents();
}

engine::Routine LoadScene::loadMenu() { return loadInBackground("Menu"); }

void LoadScene::bringUpAppEvents() {
    engine::AppEventsSdk& sdk = runtime().service<engine::AppEventsSdk>();
    if (sdk.isInitialized()) {
        sdk.activateApp();
    } else {
        // The completion touches only the service: the splash may be gone when it arrives.
        sdk.initialize([&sdk] { sdk.activateApp(); });
    }
}
