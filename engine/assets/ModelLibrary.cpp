/*
 * Keeps two caches for the run: loaded files by path, failures included, and tiled runs by piece,
 * count and axis. Callers share the models in both.
 */
#include "engine/assets/ModelLibrary.h"

#include "engine/assets/GltfLoader.h"
#include "engine/assets/ModelBaking.h"
#include "engine/assets/ModelRenderer.h"

namespace engine {

ModelRef ModelLibrary::get(const std::string& path, std::string& error) {
    auto it = entries_.find(path);
    if (it == entries_.end()) {
        Entry e;
        auto m = std::make_shared<Model>();
        if (loadGltfModel(path, *m, e.error)) e.model = std::move(m);
        it = entries_.emplace(path, std::move(e)).first;
    }
    error = it->second.error;
    return it->second.model;
}

ModelRef ModelLibrary::tiled(const ModelRef& piece, int count, bool alongZ) {
    if (!piece || count <= 1) return piece;
    // The key holds a bare address. The baked run's primitives hold the piece itself, so that
    // address is not reused for another model while they exist.
    ModelRef& slot = tiled_[{piece.get(), count, alongZ}];
    if (!slot) {
        std::vector<PlacedModel> pieces;
        for (int i = 0; i < count; ++i)
            pieces.push_back({piece, ModelRenderer::tileMatrix(count, alongZ, i)});
        slot = bakeModels(pieces, piece->source + " x" + std::to_string(count));
    }
    return slot;
}

}  // namespace engine
