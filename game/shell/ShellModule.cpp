#include "game/shell/ShellModule.h"

#include "engine/core/Runtime.h"

void installShell(engine::Runtime& rt) { (void)rt; }
