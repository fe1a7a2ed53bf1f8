#include "engine/core/SceneRegistry.h"

#include <filesystem>
#include <fstream>

#include "engine/core/DataFile.h"
#include "engine/core/DataLimits.h"

#include "engine/core/Runtime.h"

namespace engine {

namespace {

/// Finds a scene file's top-level "name" without building the document: the registry is built at
/// start-up, before the first frame, and making every scene's tree there was most of its cost.
/// The whole file is still read, so that a broken one is not registered.
class NameReader : public nlohmann::json_sax<Json> {
public:
    std::string name;
    bool found = false;

    bool null() override { return value(); }
    bool boolean(bool) override { return value(); }
    bool number_integer(number_integer_t) override { return value(); }
    bool number_unsigned(number_unsigned_t) override { return value(); }
    bool number_float(number_float_t, const string_t&) override { return value(); }
    bool string(string_t& s) override {
        if (depth_ == 1 && nameNext_) {
            name = s;
            found = true;
        }
        return value();
    }
    bool binary(binary_t&) override { return value(); }
    bool start_object(std::size_t) override { return open(); }
    bool end_object() override { return close(); }
    bool start_array(std::size_t) override { return open(); }
    bool end_array() override { return close(); }
    bool key(string_t& k) override {
        nameNext_ = depth_ == 1 && k == "name";
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

private:
    int depth_ = 0;
    bool nameNext_ = false;
    bool sawRoot_ = false;

    bool value() {
        nameNext_ = false;
        return depth_ > 0;  // a file that is a bare value is not a scene
    }
    bool open() {
        if (depth_ == 0 && sawRoot_) return false;
        if (depth_ >= limits::kMaxJsonDepth) return false;
        sawRoot_ = true;
        nameNext_ = false;
        ++depth_;
        return true;
    }
    bool close() {
        --depth_;
        return true;
    }
};

/// A file's scene name, or "" when it is not a scene file.
std::string sceneName(const std::filesystem::path& file) {
    std::string text, why;
    if (!readDataText(file, limits::kMaxDataFileBytes, text, why)) return {};
    NameReader reader;
    const bool whole = Json::sax_parse(text, &reader);
    return whole && reader.found ? reader.name : std::string();
}

/// More scene files than any app has; a folder flooded with files is cut here.
constexpr std::size_t kMaxSceneFiles = 1000;

std::vector<std::filesystem::path> sceneFiles(const std::filesystem::path& dir) {
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    for (auto& e : std::filesystem::directory_iterator(dir, ec))
        if (e.path().extension() == ".json" && files.size() < kMaxSceneFiles) files.push_back(e.path());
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
            std::string text, why;
            if (!readDataText(p, limits::kMaxDataFileBytes, text, why)) rt.log().error(rel + ": " + why);
            else rt.log().error(rel + ": not a scene file (it must be JSON with a string field 'name')");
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
