/*
 * Finds the running program's folder through Linux's /proc/self/exe link; a failed read gives an
 * empty string.
 */
#include "engine/core/BinaryFolder.h"

#include <filesystem>

namespace engine {

std::string binaryFolder() {
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : exe.parent_path().string();
}

}  // namespace engine
