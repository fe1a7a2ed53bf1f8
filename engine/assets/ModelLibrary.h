#pragma once
// Models loaded once per run and shared: every renderer of the same file holds the same Model.
#include <map>
#include <string>

#include "engine/assets/Model.h"

namespace engine {

class ModelLibrary {
public:
    /// The model at `path` (a file path), loading it on first use; null with `error` set when it
    /// cannot be loaded (and it is not tried again: the error is kept for the next caller).
    ModelRef get(const std::string& path, std::string& error);

private:
    struct Entry {
        ModelRef model;
        std::string error;
    };
    std::map<std::string, Entry> entries_;
};

}  // namespace engine
