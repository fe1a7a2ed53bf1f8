#include "engine/core/SceneRegistry.h"

#include <filesystem>
#include <fstream>

#include "engine/core/Runtime.h"

namespace engine {

namespace {

/// A file's scene name, or "" when it is not a scene file.
std::string sceneName(const std::filesystem::path& file) {
    std::ifstream in(file);
    Json j = Json::parse(in, nullptr, false);
    if (j.is_discarded() || !j.is_object() || !j.contains("name") || !j["name"].is_string()) return {};
    return j["name"].get<std::string>();
}

std::vector<std::filesystem::path> sceneFiles(const std::filesystem::path& dir) {
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    for (auto& e : std::filesystem::directory_iterator(dir, ec))
        if (e.path().extension() == ".json") files.push_back(e.path());
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace

std::vector<std::string> SceneRegistry::namesInFolder(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& p : sceneFiles(dir))
        if (std::string name = sceneName(p); !name.empty()) names.push_back(std::move(name));
    return names;
}

int SceneRegistry::addFolder(Runtime& rt, const std::string& folder) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::path(rt.assetsDir()) / folder;
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) {
        rt.log().error("scene folder '" + dir.string() + "' does not exist");
        return 0;
    }
    int added = 0;
    for (auto& p : sceneFiles(dir)) {
        const std::string name = sceneName(p);
        const std::string rel = (fs::path(folder) / p.filename()).string();
        if (name.empty()) {
            rt.log().error(rel + ": not a scene file (it must be JSON with a string field 'name')");
            continue;
        }
        addFile(name, rel);
        ++added;
    }
    return added;
}

std::vector<std::string> SceneRegistry::names() const {
    std::vector<std::string> r;
    for (auto& [n, f] : files_) r.push_back(n);
    for (auto& [n, b] : builders_) r.push_back(n);
    return r;
}

}  // namespace engine
