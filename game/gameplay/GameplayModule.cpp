#include "game/gameplay/GameplayModule.h"

#include "engine/core/Runtime.h"

void installGameplay(engine::Runtime& rt) { (void)rt; }
