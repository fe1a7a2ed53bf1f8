#include "engine/text/TextEngine.h"

#include <cstdlib>
#include <filesystem>

#include "engine/core/BinaryFolder.h"

namespace engine::text {

std::string defaultFontFolder() {
    // The game names its folder (the data's fonts/); a build's programs use the copies beside them.
    if (const char* dir = std::getenv("GETAWAY_FONTS_DIR"); dir && *dir) return dir;
#ifdef GETAWAY_FONTS_DIR
    return GETAWAY_FONTS_DIR;
#else
    return (std::filesystem::path(binaryFolder()) / "fonts").string();
#endif
}

bool TextEngine::faceArrived(const std::string& file) {
    if (!fonts_.retry(file)) return false;
    shaper_.clear();
    return true;
}

TextEngine::TextEngine(std::string fontFolder, size_t atlasBytes)
    : fonts_(std::move(fontFolder)), shaper_(fonts_), atlas_(fonts_, atlasBytes) {}

}  // namespace engine::text
