#include "game/services/GameServicesModule.h"

#include "engine/core/Runtime.h"

void installGameServices(engine::Runtime& rt) { (void)rt; }
