#pragma once
// The splash: prepares the run (log off, frame rate, app events) and loads the menu behind it.
#include "game/shell/BackgroundSceneLoader.h"

class LoadScene : public BackgroundSceneLoader {
public:
    /// Switches the diagnostic log off for the rest of the run, aims at 60 frames a second and
    /// brings up the app-events service.
    void awake() override;
    /// Starts loading "Menu" in the background.
    void start() override;
    /// Coming back to the foreground opens an app-events session again; going away does nothing.
    void onApplicationPause(bool paused) override;

private:
    engine::Routine loadMenu();
    void bringUpAppEvents();
};
