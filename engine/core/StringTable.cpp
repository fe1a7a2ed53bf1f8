/*
 * Loads JSON text tables and answers lookups from them. load fills an English map, a map for the
 * chosen language, and a reverse map from English text to key, which translate uses to get from a
 * scene's text to the chosen language. counted adds a plural suffix to a key and looks it up in
 * the same maps. match and choose use none of this state: they turn locale names into a table name
 * that can be given to load.
 */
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

/// A locale's parts, lower case: "zh_Hant_TW.UTF-8" and "zh-Hant-TW" both give {"zh", "hant", "tw"}.
std::vector<std::string> localeParts(std::string_view locale) {
    locale = locale.substr(0, locale.find_first_of(".@"));
    std::vector<std::string> parts;
    std::string part;
    for (char c : locale) {
        if (c == '_' || c == '-') {
            parts.push_back(part);
            part.clear();
        } else {
            // tolower is undefined for negative values, which a plain char can hold for non-ASCII
            // bytes, hence the cast.
            part += char(std::tolower(static_cast<unsigned char>(c)));
        }
    }
    // The last part has no separator after it. Even an empty locale gives one empty part, so
    // callers may use front() unchecked.
    parts.push_back(part);
    return parts;
}

bool inRange(long long v, long long lo, long long hi) { return v >= lo && v <= hi; }

}  // namespace

void StringTable::load(const std::string& localeDir, const std::string& language, Log& log) {
    // Emptying all three maps lets a second load switch language with no old text left behind.
    // References returned by earlier lookups into these maps end here.
    english_.clear();
    chosen_.clear();
    keyOfEnglish_.clear();
    readTable(fs::path(localeDir) / (std::string(kFallback) + ".json"), english_, log);
    language_ = language.empty() ? kFallback : language;
    if (language_ != kFallback) {
        readTable(fs::path(localeDir) / (language_ + ".json"), chosen_, log);
        for (const auto& [key, value] : chosen_) {
            std::string_view base;
            // A language may need plural forms that English has no key for: "coins.few" is
            // accepted when English has "coins".
            const bool plural = isPluralForm(key, &base) && english_.count(std::string(base));
            if (!plural && !english_.count(key)) log.error("text table '" + language_ + "': '" + key + "' has no English text");
        }
    }
    // The English texts name their keys; where two keys share a text the first in key order wins,
    // so the choice does not depend on the file's order.
    std::vector<const std::pair<const std::string, std::string>*> entries;
    for (const auto& e : english_) entries.push_back(&e);
    std::sort(entries.begin(), entries.end(), [](auto* a, auto* b) { return a->first < b->first; });
    // emplace leaves an existing entry alone, which is what makes the first key win: if "a.ok" and
    // "b.ok" both read "OK", that text maps to "a.ok".
    for (const auto* e : entries) keyOfEnglish_.emplace(e->second, e->first);
    loaded_ = true;
}

const std::string& StringTable::text(std::string_view key) const {
    const std::string k(key);
    if (auto it = chosen_.find(k); it != chosen_.end()) return it->second;
    if (auto it = english_.find(k); it != english_.end()) return it->second;
    // One member holds the last unknown key, so the next miss overwrites the text that this
    // reference shows.
    missing_ = k;
    return missing_;
}

const std::string& StringTable::keyOf(const std::string& english) const {
    static const std::string none;
    auto it = keyOfEnglish_.find(english);
    return it == keyOfEnglish_.end() ? none : it->second;
}

// Without a translation the result is the argument itself, so it must not be kept longer than the
// string passed in.
const std::string& StringTable::translate(const std::string& english) const {
    auto it = keyOfEnglish_.find(english);
    if (it == keyOfEnglish_.end()) return english;
    if (auto c = chosen_.find(it->second); c != chosen_.end()) return c->second;
    return english;
}

std::vector<std::string> StringTable::available(const std::string& localeDir) {
    std::vector<std::string> out;
    std::error_code ec;
    // The error_code forms do not throw on a folder that can't be read; the loop ends and the
    // names found so far, perhaps none, are returned.
    for (fs::directory_iterator it(localeDir, ec), end; !ec && it != end; it.increment(ec))
        if (it->path().extension() == ".json") out.push_back(it->path().stem().string());
    std::sort(out.begin(), out.end());
    return out;
}

std::string StringTable::match(std::string_view locale, const std::vector<std::string>& available) {
    const std::vector<std::string> want = localeParts(locale);
    if (want.front().empty()) return "";
    for (const std::string& a : available)
        if (localeParts(a) == want) return a;
    // Chinese in Traditional script (asked for by name or by a region that writes it) is not
    // the Simplified table's; every other locale takes the first table of its language.
    const bool traditional = want.front() == "zh" && std::any_of(want.begin() + 1, want.end(), [](const std::string& p) {
                                 return p == "hant" || p == "tw" || p == "hk" || p == "mo";
                             });
    // The first fit in list order wins. For "zh_TW" with "zh-Hans" and "zh-Hant", the first lacks
    // "hant" and is skipped, so "zh-Hant" is returned.
    for (const std::string& a : available) {
        const std::vector<std::string> have = localeParts(a);
        if (have.front() != want.front()) continue;
        if (traditional && std::find(have.begin(), have.end(), "hant") == have.end()) continue;
        return a;
    }
    return "";
}

std::string StringTable::choose(const std::vector<std::string>& preferred, const std::vector<std::string>& available) {
    // The order of preference outranks exactness: "pt_PT" before "de" picks "pt-BR" even if a "de"
    // table exists.
    for (const std::string& p : preferred)
        if (std::string found = match(p, available); !found.empty()) return found;
    return kFallback;
}

std::string StringTable::counted(std::string_view key, long long n) const {
    std::string form = std::string(key) + "." + pluralClass(language_, n);
    // The plural class follows the chosen language, even where the text then comes from the
    // English table.
    std::string text = chosen_.count(form) || english_.count(form) ? this->text(form) : this->text(key);
    // Only the first "{n}" is replaced, and the number keeps its sign although the plural class
    // ignores it.
    if (const size_t at = text.find("{n}"); at != std::string::npos) text.replace(at, 3, std::to_string(n));
    return text;
}

const char* StringTable::pluralClass(const std::string& language, long long n) {
    const std::string lang = localeParts(language).front();
    const long long a = n < 0 ? -n : n, mod10 = a % 10, mod100 = a % 100;
    // Whole numbers only, after the CLDR plural rules of each language.
    if (lang == "ja" || lang == "zh" || lang == "ko") return "other";
    if (lang == "fr" || lang == "pt") return a <= 1 ? "one" : "other";
    if (lang == "ru" || lang == "uk") {
        // 21 is "one" but 11 is "many"; 22 is "few" but 12 is "many", as the teens are excluded
        // through mod100.
        if (mod10 == 1 && mod100 != 11) return "one";
        if (inRange(mod10, 2, 4) && !inRange(mod100, 12, 14)) return "few";
        return "many";
    }
    if (lang == "ar") {
        if (a == 0) return "zero";
        if (a == 1) return "one";
        if (a == 2) return "two";
        // The last two digits decide from here on: 103 is "few", 111 is "many", and 100 to 102
        // fall through to "other".
        if (inRange(mod100, 3, 10)) return "few";
        if (inRange(mod100, 11, 99)) return "many";
        return "other";
    }
    return a == 1 ? "one" : "other";
}

bool StringTable::isPluralForm(std::string_view key, std::string_view* base) {
    const size_t dot = key.rfind('.');
    if (dot == std::string_view::npos) return false;
    const std::string_view tail = key.substr(dot + 1);
    for (const char* c : {"zero", "one", "two", "few", "many", "other"}) {
        if (tail != c) continue;
        // base is written only on success and views the caller's key, so it lives no longer than
        // that key's characters.
        if (base) *base = key.substr(0, dot);
        return true;
    }
    return false;
}

bool StringTable::rightToLeft(const std::string& language) {
    const std::string lang = localeParts(language).front();
    return lang == "ar" || lang == "he" || lang == "fa" || lang == "ur";
}

}  // namespace engine
