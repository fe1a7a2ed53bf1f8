#include "game/shell/LoadingBar.h"

#include <algorithm>

#include "engine/core/FieldReader.h"
#include "engine/core/Runtime.h"
#include "engine/ui/UiRect.h"
#include "game/shell/BackgroundSceneLoader.h"

void LoadingBar::load(engine::FieldReader& f) {
    f.require("loader") && f.readObject("loader", loader);
    f.require("fill") && f.readComponent("fill", fill);
    f.read("catchUpRate", catchUpRate);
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
    engine::UiRect* r = fill.get();
    const BackgroundSceneLoader* s = source();
    if (!r || !s) return;
    // The load holds at 0.9 until it may take over; that is a full bar.
    const float target = std::clamp(s->loadProgress() / 0.9f, 0.0f, 1.0f);
    const float step = std::min(1.0f, float(runtime().time().deltaTime) * catchUpRate);
    shown_ += (target - shown_) * step;
    r->size.x = fullWidth_ * shown_;
}
