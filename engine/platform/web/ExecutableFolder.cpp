#include "engine/platform/ExecutableFolder.h"

namespace engine {

// A page has no executable file; its data is in the folders the page's file system mounts.
std::string executableFolder() { return {}; }

}  // namespace engine
