#pragma once
// The app's scene list: names mapped to data files or to builder functions.
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace engine {

class Runtime;

class SceneRegistry {
public:
    using Builder = std::function<void(Runtime&)>;

    /// A scene described by a data file, relative to the assets folder.
    void addFile(const std::string& name, const std::string& file) { files_[name] = file; }
    /// A scene made in code (demos, tests).
    void addBuilder(const std::string& name, Builder b) { builders_[name] = std::move(b); }
    /// Registers every "*.json" in `folder` (relative to the assets folder) under its "name".
    /// Returns the number of scenes added; broken files are reported and skipped.
    int addFolder(Runtime& rt, const std::string& folder);
    /// The names of the scene files in `dir` that read as scenes, sorted by file; nothing is
    /// reported (a run that adds the folder reports the broken files).
    static std::vector<std::string> namesInFolder(const std::string& dir);

    bool has(const std::string& name) const { return files_.count(name) || builders_.count(name); }
    const std::string* file(const std::string& name) const {
        auto it = files_.find(name);
        return it == files_.end() ? nullptr : &it->second;
    }
    const Builder* builder(const std::string& name) const {
        auto it = builders_.find(name);
        return it == builders_.end() ? nullptr : &it->second;
    }
    std::vector<std::string> names() const;

private:
    std::map<std::string, std::string> files_;
    std::map<std::string, Builder> builders_;
};

}  // namespace engine
