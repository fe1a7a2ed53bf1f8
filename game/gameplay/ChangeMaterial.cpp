/*
 * Reads a list of materials and puts a randomly picked one on the object at start. Mistakes in the
 * data are reported, and the object keeps its look when nothing can be applied.
 */
#include "game/gameplay/ChangeMaterial.h"

#include <string>

#include "engine/core/FieldReader.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/assets/ModelRenderer.h"
#include "engine/graphics/MeshRenderer.h"

void ChangeMaterial::load(engine::FieldReader& f) {
    f.read("material", modelMaterial);
    const engine::Json& list = f.raw("materials");
    if (list.is_null()) return;
    if (!list.is_array()) {
        f.report("materials", "must be a list of materials");
        return;
    }
    // Cleared only once the field is known to be a list, so a missing or malformed one leaves the
    // earlier entries.
    materials.clear();
    for (size_t i = 0; i < list.size(); ++i) {
        engine::Material m;
        std::string error;
        // A bad entry is skipped: of three with one unreadable, two remain to choose from.
        if (engine::materialFromJson(list[i], m, error))
            materials.push_back(m);
        else
            f.report("materials", "entry " + std::to_string(i) + ": " + error);
    }
}

void ChangeMaterial::start() {
    engine::Runtime& rt = runtime();
    if (materials.empty()) {
        rt.log().error("ChangeMaterial: object '" + object().name() + "' has no materials to choose from; it keeps its own");
        return;
    }
    // Relies on the empty check above, as an empty list has no valid index.
    const int i = rt.random().range(0, int(materials.size()));
    if (auto* renderer = object().getComponent<engine::MeshRenderer>()) {
        renderer->setMaterial(materials[size_t(i)]);
    } else if (auto* model = object().getComponent<engine::ModelRenderer>()) {
        // Overwrites the model's material in place through the returned pointer.
        if (engine::Material* m = model->materialNamed(modelMaterial))
            *m = materials[size_t(i)];
        else
            rt.log().error("ChangeMaterial: the model of '" + object().name() + "' has no material '" + modelMaterial + "'");
    } else {
        rt.log().error("ChangeMaterial: object '" + object().name() + "' has no MeshRenderer or ModelRenderer");
    }
}
