#pragma once
// The texts the player reads, in the player's language: data/locale/<lang>.json, one flat object
// of keys and texts per language. The English file is complete and every other language falls
// back to it key by key, so a table missing a text shows the English one, never a blank.
//
// Scene files carry their texts in English; `translate` turns such a text into the player's
// language by way of the English table's key, so a scene reads the same in its file and in the
// English game.
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

class Log;

class StringTable {
public:
    /// The language every table falls back to, and the one of the scene files.
    static constexpr const char* kFallback = "en";

    /// Reads the English table and, unless `language` is English, that language's over it, from
    /// `localeDir`. A missing or broken file is reported to `log`; what could be read stays.
    void load(const std::string& localeDir, const std::string& language, Log& log);
    bool loaded() const { return loaded_; }
    /// The language the texts are in ("en", "de").
    const std::string& language() const { return language_; }

    /// The text under `key`, in the player's language, else in English; an unknown key reads as
    /// itself so that the gap is seen.
    const std::string& text(std::string_view key) const;
    /// An English text from a scene in the player's language; a text the English table does not
    /// hold (a name, a number) comes back as it is.
    const std::string& translate(const std::string& english) const;
    /// The key of an English text, or "" when the English table does not hold it.
    const std::string& keyOf(const std::string& english) const;
    /// The text under `key` for the number `n` with "{n}" replaced by it: the table's form for
    /// the number's plural class ("key.one", "key.few", ...), else the text under `key`.
    std::string counted(std::string_view key, long long n) const;

    /// The plural class of a whole number `n` in `language` ("one", "two", "few", "many",
    /// "zero" or "other"), as the language's grammar picks a noun's form after it.
    static const char* pluralClass(const std::string& language, long long n);
    /// Whether `key` names a plural form of another key ("rank.levels_won.few").
    static bool isPluralForm(std::string_view key, std::string_view* base = nullptr);
    /// Whether `language` reads right to left ("ar").
    static bool rightToLeft(const std::string& language);

    /// Languages with a table in `localeDir` ("de", "en", "pt-BR", "zh-Hans"), sorted.
    static std::vector<std::string> available(const std::string& localeDir);
    /// The table that speaks `locale` ("de-DE", "de_AT.UTF-8", "pt_PT", "zh-Hans-CN", "zh_SG"):
    /// the table named exactly so, else the one of its language ("pt" finds "pt-BR", "zh" finds
    /// "zh-Hans" unless the locale writes Traditional Chinese); "" when none does.
    static std::string match(std::string_view locale, const std::vector<std::string>& available);
    /// The first of the system's `preferred` languages that has a table (`match`); English when
    /// none has.
    static std::string choose(const std::vector<std::string>& preferred, const std::vector<std::string>& available);

private:
    std::unordered_map<std::string, std::string> english_;
    std::unordered_map<std::string, std::string> chosen_;
    std::unordered_map<std::string, std::string> keyOfEnglish_;
    std::string language_ = kFallback;
    bool loaded_ = false;
    mutable std::string missing_;
};

}  // namespace engine
