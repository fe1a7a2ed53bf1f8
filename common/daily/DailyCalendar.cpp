/*
 * Reads the calendar of proven days from JSON and finds the entry that a given day plays. Entries
 * are known by their position alone, so day number and list index must stay in step.
 */
#include "common/daily/DailyCalendar.h"

#include <nlohmann/json.hpp>

#include "common/daily/DailyDate.h"

namespace getaway::daily {

std::optional<DailyCalendar> parseCalendar(const std::string& text, std::string& error) {
    // With exceptions turned off, malformed text gives a discarded value, which is not an object
    // and so fails the check below.
    const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (!j.is_object() || !j.contains("first") || !j["first"].is_string() || !j.contains("days") || !j["days"].is_array()) {
        error = "not a calendar: it needs \"first\" (a date) and \"days\" (a list)";
        return std::nullopt;
    }
    const auto first = parseDate(j["first"].get<std::string>());
    if (!first) {
        error = "\"first\" is not a date (YYYY-MM-DD)";
        return std::nullopt;
    }
    DailyCalendar c;
    c.first = *first;
    for (size_t i = 0; i < j["days"].size(); ++i) {
        const nlohmann::json& d = j["days"][i];
        if (d.is_null()) {
            // A null still takes up a place; dropping it would move every later entry to the wrong
            // day.
            c.days.emplace_back();
            continue;
        }
        // The type tests come first because get throws on a wrong type, and the ranges are tested
        // as int64_t, before the narrowing to int.
        if (!d.is_array() || d.size() != 2 || !d[0].is_number_integer() || !d[1].is_number_integer() || d[0].get<int64_t>() < 0 ||
            d[0].get<int64_t>() > 1000000 || d[1].get<int64_t>() < kMinPaceMilli || d[1].get<int64_t>() > kMaxPaceMilli) {
            error = "day " + std::to_string(i) + " is not [layout, pace] (a layout 0 or more, a pace " +
                    std::to_string(kMinPaceMilli) + ".." + std::to_string(kMaxPaceMilli) + ")";
            return std::nullopt;
        }
        c.days.push_back(DailyEntry{d[0].get<int>(), d[1].get<int>()});
    }
    return c;
}

std::optional<DailyPick> pickDay(const DailyCalendar& calendar, int64_t day) {
    const int64_t n = int64_t(calendar.days.size());
    if (n == 0 || day < calendar.first) return std::nullopt;
    // Wraps past the end: in a calendar of 365 days, first + 400 lands on index 35.
    const int64_t at = (day - calendar.first) % n;
    // A day nothing was proven on plays the proven day before it (or the calendar's last).
    for (int64_t step = 0; step < n; ++step) {
        // Adding n keeps the remainder from going negative: with n = 5, at = 1 and step = 3 the
        // index is 3.
        const int64_t k = (at - step + n) % n;
        if (calendar.days[size_t(k)]) return DailyPick{day, calendar.first + k, *calendar.days[size_t(k)]};
    }
    return std::nullopt;
}

Candidate levelOf(const DailyPick& pick) { return makeCandidate(pick.levelDay, pick.entry.layout, pick.entry.paceMilli); }

}  // namespace getaway::daily
