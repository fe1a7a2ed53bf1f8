/*
 * Answers the menu button by switching scenes through the runtime.
 */
#include "game/daily/DailyButton.h"

#include "engine/core/Runtime.h"

void DailyButton::PlayDaily() { runtime().loadScene("Daily"); }
