/*
 * Finds its target once at start, then turns to the target's current position on each update,
 * following any movement.
 */
#include "game/gameplay/LookAtOther.h"

#include "engine/core/Runtime.h"

void LookAtOther::start() {
    target = runtime().findWithTag("Stay");
    if (!target)
        runtime().log().error("LookAtOther: no object tagged \"Stay\" for '" + object().name() + "' to face");
}

void LookAtOther::update() {
    if (engine::Object* t = target.get()) object().lookAt(t->position(), engine::kWorldUp);
}
