#pragma once
// Gives its object one material, drawn at random from a list, when the object starts.
#include <vector>

#include "engine/core/Component.h"
#include "engine/graphics/Material.h"

class ChangeMaterial : public engine::Component {
public:
    /// Candidates, each with the same chance. Data: a list in the MeshRenderer material format.
    std::vector<engine::Material> materials;

    void load(engine::FieldReader& fields) override;
    void start() override;
};
