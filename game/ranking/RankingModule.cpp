#include "game/ranking/RankingModule.h"

#include "engine/core/Runtime.h"

void installRanking(engine::Runtime& rt) { (void)rt; }
