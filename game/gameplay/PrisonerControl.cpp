#include "game/gameplay/PrisonerControl.h"

#include <string>

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "game/gameplay/GameManager.h"
#include "game/gameplay/PathCreator.h"

void PrisonerControl::start() {
    engine::Runtime& rt = runtime();
    nextRunner_ = 0;
    runnerCount_ = int32_t(object().childCount());
    if (engine::Object* first = object().child(0)) {
        rt.log().info(first->name());
    } else {
        // A level without runners has nothing to send; with 0 reported, a drawn path wins it.
        rt.log().error("PrisonerControl: group '" + object().name() + "' has no runners; reporting 0");
    }
    if (GameManager* gm = GameManager::instance.get()) gm->TotalPrisonerCount(runnerCount_);
}

void PrisonerControl::update() {
    PathCreator* builder = PathCreator::instance.get();
    pathReady_ = builder && builder->Ready;
    if (!pathReady_) return;

    // The hint on the first runner; switching on an active object does nothing.
    if (engine::Object* first = object().child(0))
        if (engine::Object* hint = first->child(0)) hint->setActive(true);

    if (runtime().input().pointerBegan() && nextRunner_ < runnerCount_) {
        engine::Object* runner = object().child(size_t(nextRunner_));
        if (!runner) {
            // The runner was removed since the count was taken; the next press takes the next one.
            ++nextRunner_;
            return;
        }
        if (!builder->Escape(*runner)) return;  // no path under the current start name yet
        runtime().log().info(runner->name());
        ++nextRunner_;
    }
}
