#include "engine/core/SceneRegistry.h"

#include <filesystem>
#include <fstream>

#include "engine/core/Runtime.h"

namespace engine {

int SceneRegistry::addFolder(Runtime& rt, const std::string& folder) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::path(rt.assetsDir()) / folder;
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) {
        rt.log().error("scene folder '" + dir.string() + "' does not exist");
        return 0;
    }
    std::vector<fs::path> files;
    for (auto& e : fs::directory_iterator(dir, ec))
        if (e.path().extension() == ".json") files.push_back(e.path());
    std::sort(files.begin(), files.end());
    int added = 0;
    for (auto& p : files) {
        std::ifstream in(p);
        Json j = Json::parse(in, nullptr, false);
        const std::string rel = (fs::path(folder) / p.filename()).string();
        if (j.is_discarded() || !j.is_object() || !j.contains("name") || !j["name"].is_string()) {
            rt.log().error(rel + ": not a scene file (it must be JSON with a string field 'name')");
            continue;
        }
        addFile(j["name"].get<std::string>(), rel);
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
