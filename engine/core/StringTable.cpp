#include "engine/core/StringTable.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/core/DataFile.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

namespace fs = std::filesystem;

/// Reads one table into `out`; reports what is wrong with it and keeps its good entries.
void readTable(const fs::path& file, std::unordered_map<std::string, std::string>& out, Log& log) {
    std::error_code ec;
    if (!fs::exists(file, ec)) {
        log.error("no text table '" + file.string() + "'");
        return;
    }
    Json j;
    std::string why;
    if (!readDataJson(file, j, why)) {
        log.error("text table '" + file.string() + "': " + why);
        return;
    }
    if (!j.is_object()) {
        log.error("text table '" + file.string() + "' is not a JSON object of keys and texts");
        return;
    }
    for (const auto& [key, value] : j.items()) {
        if (!value.is_string()) {
            log.error("text table '" + file.string() + "': '" + key + "' is not a text");
            continue;
        }
        out[key] = value.get<std::string>();
    }
}

/// "de_AT.UTF-8" and "de-AT" both speak "de".
std::string languagePart(std::string_view locale) {
    const size_t end = locale.find_first_of("_-.@");
    std::string lang(locale.substr(0, end));
    std::transform(lang.begin(), lang.end(), lang.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return lang;
}

}  // namespace

void StringTable::load(const std::string& localeDir, const std::string& language, Log& log) {
    english_.clear();
    chosen_.clear();
    keyOfEnglish_.clear();
    readTable(fs::path(localeDir) / (std::string(kFallback) + ".json"), english_, log);
    language_ = language.empty() ? kFallback : language;
    if (language_ != kFallback) {
        readTable(fs::path(localeDir) / (language_ + ".json"), chosen_, log);
        for (const auto& [key, value] : chosen_)
            if (!english_.count(key)) log.error("text table '" + language_ + "': '" + key + "' has no English text");
    }
    // The English texts name their keys; where two keys share a text the first in key order wins,
    // so the choice does not depend on the file's order.
    std::vector<const std::pair<const std::string, std::string>*> entries;
    for (const auto& e : english_) entries.push_back(&e);
    std::sort(entries.begin(), entries.end(), [](auto* a, auto* b) { return a->first < b->first; });
    for (const auto* e : entries) keyOfEnglish_.emplace(e->second, e->first);
    loaded_ = true;
}

const std::string& StringTable::text(std::string_view key) const {
    const std::string k(key);
    if (auto it = chosen_.find(k); it != chosen_.end()) return it->second;
    if (auto it = english_.find(k); it != english_.end()) return it->second;
    missing_ = k;
    return missing_;
}

const std::string& StringTable::keyOf(const std::string& english) const {
    static const std::string none;
    auto it = keyOfEnglish_.find(english);
    return it == keyOfEnglish_.end() ? none : it->second;
}

const std::string& StringTable::translate(const std::string& english) const {
    auto it = keyOfEnglish_.find(english);
    if (it == keyOfEnglish_.end()) return english;
    if (auto c = chosen_.find(it->second); c != chosen_.end()) return c->second;
    return english;
}

std::vector<std::string> StringTable::available(const std::string& localeDir) {
    std::vector<std::string> out;
    std::error_code ec;
    for (fs::directory_iterator it(localeDir, ec), end; !ec && it != end; it.increment(ec))
        if (it->path().extension() == ".json") out.push_back(it->path().stem().string());
    std::sort(out.begin(), out.end());
    return out;
}

std::string StringTable::choose(const std::vector<std::string>& preferred, const std::vector<std::string>& available) {
    for (const std::string& p : preferred) {
        const std::string lang = languagePart(p);
        if (std::find(available.begin(), available.end(), lang) != available.end()) return lang;
    }
    return kFallback;
}

}  // namespace engine
