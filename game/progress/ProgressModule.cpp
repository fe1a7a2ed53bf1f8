#include "game/progress/ProgressModule.h"

#include "engine/core/Runtime.h"

void installProgress(engine::Runtime& rt) { (void)rt; }
