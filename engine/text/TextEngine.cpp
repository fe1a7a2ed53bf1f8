#include "engine/text/TextEngine.h"

#include <cstdlib>
#include <filesystem>

namespace engine::text {

std::string defaultFontFolder() {
    // A packaged game names its folder; a build uses the one it filled.
    if (const char* dir = std::getenv("GETAWAY_FONTS_DIR"); dir && *dir) return dir;
#ifdef GETAWAY_FONTS_DIR
    if (std::filesystem::is_directory(GETAWAY_FONTS_DIR)) return GETAWAY_FONTS_DIR;
#endif
#ifdef GETAWAY_ASSETS_DIR
    return std::string(GETAWAY_ASSETS_DIR) + "/fonts";
#else
    return "fonts";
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
