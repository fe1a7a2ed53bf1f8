#pragma once
// Models merged into one, for what never moves on its own: the pieces of a tiled wall laid end to
// end, or the props of a landscape. One primitive per distinct material instead of one per part
// of each model, so the merged whole costs a handful of draws however many pieces it holds.
#include <string>
#include <vector>

#include "engine/assets/Model.h"

namespace engine {

/// One model placed in the merged model's space. The merged model holds on to it, since its
/// triangles are made from it whenever they are drawn into a new GPU context.
struct PlacedModel {
    ModelRef model;
    Mat4 transform{1.0f};
};

/// The rest poses of `pieces` as one model of one part. Materials that agree in name, colour and
/// emission are shared; the rest keep their own; the first piece's materials come first, in their
/// own order. Animation clips are dropped. Its primitives make their triangles on demand (see
/// ModelPrimitive::make): the merged model costs its pieces' placements, not a copy of them.
ModelRef bakeModels(const std::vector<PlacedModel>& pieces, const std::string& source);

}  // namespace engine
