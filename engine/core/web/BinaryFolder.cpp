/*
 * Answers with an empty string, as the desktop version does on failure.
 */
#include "engine/core/BinaryFolder.h"

namespace engine {

std::string binaryFolder() { return {}; }

}  // namespace engine
