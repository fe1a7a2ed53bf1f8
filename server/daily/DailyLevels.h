#pragma once
// The service's daily levels: the same level the game makes for a date, from the same calendar of
// proven days (data/daily/calendar.json) and the same generator (common/daily), so that a daily
// win's record is played again on the very bytes the player played.
#include <cstdint>
#include <optional>
#include <string>

#include "common/daily/DailyCalendar.h"

namespace leaderboard {

class DailyLevels {
public:
    /// Reads the calendar file; `ok()` says whether it could (`problem()` why not, one line).
    explicit DailyLevels(const std::string& calendarFile);
    /// Over a calendar already read (tests).
    explicit DailyLevels(getaway::daily::DailyCalendar calendar);

    bool ok() const { return calendar_.has_value(); }
    const std::string& problem() const { return problem_; }

    /// The level file's text the game places on `day` (days since 1970-01-01 UTC); empty when
    /// the calendar holds no proven day for it.
    std::optional<std::string> levelText(int64_t day) const;

private:
    std::optional<getaway::daily::DailyCalendar> calendar_;
    std::string problem_;
};

}  // namespace leaderboard
