#pragma once
// The folder of the running program, without any windowing library: where a build keeps the
// link to its data and its copies of the faces beside its binaries.
#include <string>

namespace engine {

/// The running program's folder; empty where there is none (the browser).
std::string binaryFolder();

}  // namespace engine
