/*
 * Converts between written dates and day numbers. parseDate checks the shape, computes the number
 * and formats it back, so the two conversions have to stay exact inverses of each other.
 */
#include "common/daily/DailyDate.h"

#include <cstdio>
#include <ctime>

namespace getaway::daily {

namespace {

// Howard Hinnant's civil-calendar conversions (proleptic Gregorian, integer only).
int64_t daysFromCivil(int64_t y, unsigned m, unsigned d) {
    // Years are counted from March, so January and February belong to the year before and a leap
    // day comes last.
    y -= m <= 2;
    // Rounds down for negative years too: year -1 belongs to era -1, where plain division would
    // give 0.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = unsigned(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 400 years hold 146097 days, and 719468 moves day zero from 0000-03-01 to 1970-01-01.
    return era * 146097 + int64_t(doe) - 719468;
}

void civilFromDays(int64_t z, int64_t& y, unsigned& m, unsigned& d) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = unsigned(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    // mp counts from March, so 10 and 11 are January and February, which fall in the next civil
    // year.
    m = mp < 10 ? mp + 3 : mp - 9;
    y = int64_t(yoe) + era * 400 + (m <= 2);
}

// Has no overflow check; parseDate passes at most four characters.
bool digits(std::string_view s, int& out) {
    out = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
        out = out * 10 + (c - '0');
    }
    return !s.empty();
}

}  // namespace

std::optional<int64_t> parseDate(std::string_view text) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
    int y = 0, m = 0, d = 0;
    if (!digits(text.substr(0, 4), y) || !digits(text.substr(5, 2), m) || !digits(text.substr(8, 2), d))
        return std::nullopt;
    if (y < 1970 || m < 1 || m > 12 || d < 1) return std::nullopt;
    const int64_t day = daysFromCivil(y, unsigned(m), unsigned(d));
    // A day past the month's end comes back as another date.
    if (formatDate(day) != text) return std::nullopt;
    return day;
}

std::string formatDate(int64_t day) {
    int64_t y = 0;
    unsigned m = 0, d = 0;
    civilFromDays(day, y, m, d);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04lld-%02u-%02u", static_cast<long long>(y), m, d);
    return buf;
}

int64_t dayOfUnixSeconds(int64_t seconds) {
    // Rounds down before 1970 as well: -1 gives -(86400 / 86400) = -1, the day before, where plain
    // division would give 0.
    return seconds >= 0 ? seconds / 86400 : -((-seconds + 86399) / 86400);
}

int64_t todayUtc() { return dayOfUnixSeconds(int64_t(std::time(nullptr))); }

}  // namespace getaway::daily
