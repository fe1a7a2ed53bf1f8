/*
 * Polls the path builder on each update; nothing here switches the object on again.
 */
#include "game/gameplay/HideWhenPathReady.h"

#include "engine/core/Object.h"
#include "game/gameplay/PathCreator.h"

void HideWhenPathReady::update() {
    const PathCreator* builder = PathCreator::instance.get();
    if (builder && builder->Ready) object().setActive(false);
}
