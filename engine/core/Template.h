#pragma once
// Stored object hierarchies (level templates, effects, rows) read from data files.
#include <memory>
#include <string>

#include "engine/core/Trace.h"

namespace engine {

/// A parsed hierarchy description; shared, immutable once loaded.
struct TemplateData {
    Json object;          ///< the root object description
    Json localTemplates;  ///< "templates" of the file it came from, for "#name" references
    std::string source;   ///< file it came from (for diagnostics)
    std::string name;     ///< its name in that file, or the file name
};

/// What template fields hold. Empty when the data named no template or it failed to load.
using TemplateRef = std::shared_ptr<const TemplateData>;

}  // namespace engine
