#pragma once
// The calendar the daily level is keyed by: UTC dates as whole days since 1970-01-01, in integer
// arithmetic only, so that every build agrees on which day it is and what comes before it.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace getaway::daily {

/// Days since 1970-01-01 (UTC) of a date written "YYYY-MM-DD"; empty for anything else (a day
/// past the month's end, a year before 1970 or after 9999, other characters).
std::optional<int64_t> parseDate(std::string_view text);

/// The date of a day number as "YYYY-MM-DD".
std::string formatDate(int64_t day);

/// The day number of a moment given in seconds since 1970-01-01 UTC.
int64_t dayOfUnixSeconds(int64_t seconds);

/// Today, by the system clock, in UTC.
int64_t todayUtc();

}  // namespace getaway::daily
