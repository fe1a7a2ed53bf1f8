/*
 * Ties two component types and three LevelControl methods to the strings they are looked up by, so
 * a string changed here must change wherever it is used.
 */
#include "game/progress/ProgressModule.h"

#include "engine/core/Runtime.h"
#include "game/progress/LevelControl.h"
#include "game/progress/WinVignette.h"

void installProgress(engine::Runtime& rt) {
    rt.registry().add<LevelControl>("LevelControl");
    rt.registry().add<WinVignette>("WinVignette");
    rt.registry().handler<LevelControl>("LevelControl", "TouchStartGame", &LevelControl::TouchStartGame);
    rt.registry().handler<LevelControl>("LevelControl", "NextGame", &LevelControl::NextGame);
    rt.registry().handler<LevelControl>("LevelControl", "GoToMenu", &LevelControl::GoToMenu);
}
