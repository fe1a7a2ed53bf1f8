#pragma once
// PNG files of the window's contents.
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

/// Writes RGBA pixels (top row first) as a PNG; false with `error` when the file cannot be written.
bool writePng(const std::string& path, const std::vector<uint8_t>& rgba, int width, int height, std::string& error);

}  // namespace engine
