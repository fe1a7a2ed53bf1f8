#pragma once
// Gives its object one material, drawn at random from a list, when the object starts: the
// material of its MeshRenderer, or one named material of its ModelRenderer.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/graphics/Material.h"

class ChangeMaterial : public engine::Component {
public:
    /// Candidates, each with the same chance. Data: a list in the MeshRenderer material format.
    std::vector<engine::Material> materials;
    /// On a model (no MeshRenderer), the model material the pick replaces. Data: "material".
    std::string modelMaterial = "Paint";

    void load(engine::FieldReader& fields) override;
    void start() override;
};
