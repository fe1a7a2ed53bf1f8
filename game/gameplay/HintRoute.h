#pragma once
// The level's winning route, baked into its data from the solver's plan (tools/make_levels.py
// --bake): the points a finger moves through from the start pad into a bay. The tutorial hint
// draws and traces it, so that the drag it teaches is one that wins. The data also carries the
// frame of each point, the release and the taps, which only the level tests read: they replay the
// play exactly.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

class HintRoute : public engine::Component {
public:
    /// World points in the order the finger passes them; the first lies on the start pad.
    std::vector<engine::Vec3> points;

    void load(engine::FieldReader& f) override;
};
