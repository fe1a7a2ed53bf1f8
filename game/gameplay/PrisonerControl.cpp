#include "game/gameplay/PrisonerControl.h"

#include <string>

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/core/ScreenChanges.h"
#include "engine/core/SoundCues.h"
#include "engine/ui/AccessibleGesture.h"
#include "game/gameplay/GameManager.h"
#include "game/gameplay/HintRoute.h"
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
    offerGestures();
}

void PrisonerControl::offerGestures() {
    engine::Runtime& rt = runtime();
    // One pair for the level, on an object of its own (the group's children are its runners).
    engine::Object* holder = rt.createObject(object().name() + "Gestures");
    if (const HintRoute* route = rt.findComponent<HintRoute>(); route && route->points.size() >= 2) {
        auto* draw = holder->addComponent<engine::AccessibleGesture>();
        draw->name = "DrawPathGesture";
        draw->label = "Draw the path along the hint route";
        draw->points = route->points;
        drawGesture_ = draw;
    }
    auto* send = holder->addComponent<engine::AccessibleGesture>();
    send->name = "SendRunnerGesture";
    send->label = "Send the next runner";
    send->setEnabled(false);
    sendGesture_ = send;
}

void PrisonerControl::update() {
    PathCreator* builder = PathCreator::instance.get();
    pathReady_ = builder && builder->Ready;
    // The reader's buttons follow what a finger can do now.
    const bool canSend = pathReady_ && nextRunner_ < runnerCount_;
    engine::AccessibleGesture* draw = drawGesture_.get();
    engine::AccessibleGesture* send = sendGesture_.get();
    if ((draw && draw->enabled() == pathReady_) || (send && send->enabled() != canSend)) {
        if (draw) draw->setEnabled(!pathReady_);
        if (send) send->setEnabled(canSend);
        engine::ScreenChanges::note();
    }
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
        engine::playCue(runtime(), "send", runner->name());
        runtime().log().info(runner->name());
        ++nextRunner_;
    }
}
