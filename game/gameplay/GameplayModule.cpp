/*
 * Makes the gameplay components known to the runtime's registry under the names given here, then
 * binds two GameManager methods as named handlers.
 */
#include "game/gameplay/GameplayModule.h"

#include "engine/core/Runtime.h"
#include "game/gameplay/ChangeMaterial.h"
#include "game/gameplay/ChapterTheme.h"
#include "game/gameplay/GameManager.h"
#include "game/gameplay/HideWhenPathReady.h"
#include "game/gameplay/HintRoute.h"
#include "game/gameplay/LineMaker.h"
#include "game/gameplay/LookAtOther.h"
#include "game/gameplay/PathCreator.h"
#include "game/gameplay/PathMover.h"
#include "game/gameplay/PrisonerControl.h"
#include "game/gameplay/TutorialHint.h"
#include "game/gameplay/YardScenery.h"
#include "game/gameplay/parked.h"

void installGameplay(engine::Runtime& rt) {
    engine::ComponentRegistry& r = rt.registry();
    r.add<GameManager>("GameManager");
    r.add<PathCreator>("PathCreator");
    r.add<PrisonerControl>("PrisonerControl");
    r.add<PathMover>("PathMover");
    r.add<parked>("parked");
    r.add<ChangeMaterial>("ChangeMaterial");
    r.add<LookAtOther>("LookAtOther");
    r.add<LineMaker>("LineMaker");
    r.add<HideWhenPathReady>("HideWhenPathReady");
    r.add<TutorialHint>("TutorialHint");
    r.add<YardScenery>("YardScenery");
    r.add<HintRoute>("HintRoute");
    r.add<ChapterTheme>("ChapterTheme");
    // The handler name is a string of its own, separate from the method pointer. Renaming the C++
    // method leaves the string as it is, so whatever refers to the handler by name keeps working
    // as long as the string stays the same.
    r.handler<GameManager>("GameManager", "RetryLevel", &GameManager::RetryLevel);
    r.handler<GameManager>("GameManager", "LoadMenu", &GameManager::LoadMenu);
}
