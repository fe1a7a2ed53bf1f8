/*
 * Reads the calendar once, at construction, and works out a day's level text from it on request.
 * If loading fails, calendar_ stays empty and levelText gives nullopt for every day.
 */
#include "server/daily/DailyLevels.h"

#include <fstream>
#include <sstream>

namespace leaderboard {

DailyLevels::DailyLevels(const std::string& calendarFile) {
    std::ifstream in(calendarFile, std::ios::binary);
    if (!in) {
        problem_ = calendarFile + ": cannot be read";
        return;
    }
    std::stringstream text;
    text << in.rdbuf();
    std::string error;
    calendar_ = getaway::daily::parseCalendar(text.str(), error);
    // `error` matters only when parsing gave no calendar.
    if (!calendar_) problem_ = calendarFile + ": " + error;
}

DailyLevels::DailyLevels(getaway::daily::DailyCalendar calendar) : calendar_(std::move(calendar)) {}

std::optional<std::string> DailyLevels::levelText(int64_t day) const {
    if (!calendar_) return std::nullopt;
    const auto pick = getaway::daily::pickDay(*calendar_, day);
    if (!pick) return std::nullopt;
    return getaway::daily::levelOf(*pick).text;
}

}  // namespace leaderboard
