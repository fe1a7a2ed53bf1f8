#pragma once
// Where the running program's file lies, as the desktop reports it.
#include <string>

namespace engine {

/// The folder of the running executable, ending in '/', or "" when the system cannot say.
std::string executableFolder();

}  // namespace engine
