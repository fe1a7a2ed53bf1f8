#include "engine/assets/ModelLibrary.h"

#include "engine/assets/GltfLoader.h"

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

}  // namespace engine
