/*
 * Fills the route from the level data's "points" field.
 */
#include "game/gameplay/HintRoute.h"

#include "engine/core/FieldReader.h"

void HintRoute::load(engine::FieldReader& f) { f.read("points", points); }
