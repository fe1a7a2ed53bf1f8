#pragma once
// The proven days: data/daily/calendar.json, written by scripts/daily_year, holds for each day from
// its "first" on the layout and pace (in thousandths) the search took, so that the game and the
// service make a day's level from its date and these two numbers without searching again:
//   {"first": "2027-01-01", "days": [[layout, pace], ...]}   (null for a day nothing was proven on)
// A day past the calendar's end plays the proven level of the calendar's day a whole number of
// calendar lengths before it, until a longer calendar ships: a level is only ever made from the
// day it was proven on.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/daily/DailyGenerator.h"

namespace getaway::daily {

struct DailyEntry {
    int layout = 0;
    int paceMilli = 0;
};

struct DailyCalendar {
    int64_t first = 0;
    std::vector<std::optional<DailyEntry>> days;
};

/// The calendar in `text`; empty with `error` set (one line) when it is not one.
std::optional<DailyCalendar> parseCalendar(const std::string& text, std::string& error);

/// Which proven day's level `day` plays (itself inside the calendar), and its entry; empty when
/// the calendar holds no proven day at all, or `day` is before its first.
struct DailyPick {
    int64_t day = 0;       ///< the day asked for (its board, its streak)
    int64_t levelDay = 0;  ///< the day whose level it plays
    DailyEntry entry;
};
std::optional<DailyPick> pickDay(const DailyCalendar& calendar, int64_t day);

/// The level a pick plays.
Candidate levelOf(const DailyPick& pick);

}  // namespace getaway::daily
