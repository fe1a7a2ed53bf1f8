#pragma once
// The day's level as the game places it: today's UTC date (or the day the command line names),
// the proven layout and pace that data/daily/calendar.json holds for it, and the generator's
// level made from them, offline, the same bytes as the service makes. Class-wide only; main thread.
#include <cstdint>
#include <string>

#include "engine/core/Template.h"

namespace engine {
class Runtime;
}

class DailyLevel {
public:
    DailyLevel() = delete;

    /// The day the daily plays (days since 1970-01-01 UTC): the one set by `setDay`, else today.
    static int64_t today();
    /// Plays `day` instead of today (the command line's --daily-date, tests); a negative day
    /// goes back to the clock.
    static void setDay(int64_t day);

    /// Places `levelText` as the day's level instead of the calendar's (the record verifier plays
    /// a daily win again on the bytes the service made for its date); "" goes back to the calendar.
    static void setLevelText(std::string levelText);

    /// The level of `today()`, as a template to place; empty, with a diagnostic in the log, when
    /// the calendar cannot be read or holds no proven day.
    static engine::TemplateRef level(engine::Runtime& rt);
    /// The level file's text of `today()` (what `level` places); "" when there is none.
    static std::string levelText(engine::Runtime& rt);

    /// Puts the class-wide state back (tests make many runs).
    static void resetClassState();
};
