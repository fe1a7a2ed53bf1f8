#include "game/shell/LoadingBar.h"

#include <algorithm>

#include "engine/core/FieldReader.h"
#include "engine/core/Runtime.h"
#include "engine/ui/UiRect.h"
#include "game/shell/BackgroundSceneLoader.h"

void LoadingBar::load(engine::FieldReader& f) {
    f.require("loader") && f.readObject("loader", loader);
    f.require("fill") && f.readComponent("fill", fill);
}

BackgroundSceneLoader* LoadingBar::source() const {
    engine::Object* o = loader.get();
    return o ? o->getComponent<BackgroundSceneLoader>() : nullptr;
}

void LoadingBar::start() {
    if (engine::UiRect* r = fill.get()) {
        fullWidth_ = r->size.x;
        r->size.x = 0.0f;
    }
    if (loader && !source())
        runtime().log().error("LoadingBar on '" + object().name() + "': loader '" + loader->name() +
                              "' has no LoadScene or LoadGameScene");
}

void LoadingBar::update() {
    // The loader moves its load on in a routine (it begins the load, and lets the scene take over,
    // when its routine resumes). Routines resume in the order they were started, and every start
    // step runs before the first per-frame step, so a routine started here resumes after the
    // loader's in every frame: the fill drawn is the progress of that very frame, full in the frame
    // whose end switches scenes.
    if (!following_) {
        following_ = true;
        startRoutine(follow());
    }
    refresh();
}

engine::Routine LoadingBar::follow() {
    for (;;) {
        co_await engine::NextFrame{};
        refresh();
    }
}

void LoadingBar::refresh() {
    engine::UiRect* r = fill.get();
    const BackgroundSceneLoader* s = source();
    if (!r || !s) return;
    // The load holds at 0.9 until it may take over; that is a full bar.
    shown_ = std::clamp(s->loadProgress() / 0.9f, 0.0f, 1.0f);
    r->size.x = fullWidth_ * shown_;
}
