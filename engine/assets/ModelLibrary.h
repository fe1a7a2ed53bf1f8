#pragma once
// Models loaded once per run and shared: every renderer of the same file holds the same Model.
#include <map>
#include <tuple>
#include <string>

#include "engine/assets/Model.h"

namespace engine {

class ModelLibrary {
public:
    /// The model at `path` (a file path), loading it on first use; null with `error` set when it
    /// cannot be loaded (and it is not tried again: the error is kept for the next caller).
    ModelRef get(const std::string& path, std::string& error);

    /// `count` pieces of a tiled model laid along x (or z) in its unit box as one model, made on
    /// first use and shared by every run of that length (see ModelRenderer's "tile").
    ModelRef tiled(const ModelRef& piece, int count, bool alongZ);

private:
    struct Entry {
        ModelRef model;
        std::string error;
    };
    std::map<std::string, Entry> entries_;
    std::map<std::tuple<const Model*, int, bool>, ModelRef> tiled_;
};

}  // namespace engine
