// The service makes the daily level the game makes: the bytes of every day of the table the
// desktop and the browser builds are held to (tests/daily/daily_bytes.txt), and the shipped
// calendar read as the service reads it.
#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <fstream>
#include <string>

#include "common/daily/DailyDate.h"
#include "server/daily/DailyLevels.h"

namespace {

std::string hashOf(const std::string& text) {
    uint64_t h = 0xcbf29ce484222325ULL;
    for (unsigned char c : text) h = (h ^ c) * 0x100000001b3ULL;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%016" PRIx64, h);
    return buf;
}

}  // namespace

TEST(ServiceDailyLevels, AreTheBytesEveryBuildMakes) {
    std::ifstream in(std::string(GETAWAY_ASSETS_DIR) + "/../tests/daily/daily_bytes.txt");
    ASSERT_TRUE(in);
    std::string date, hash;
    int layout = 0, pace = 0;
    size_t length = 0, lines = 0;
    while (in >> date >> layout >> pace >> hash >> length) {
        ++lines;
        getaway::daily::DailyCalendar calendar;
        calendar.first = *getaway::daily::parseDate(date);
        calendar.days.push_back(getaway::daily::DailyEntry{layout, pace});
        const leaderboard::DailyLevels levels(calendar);
        const auto text = levels.levelText(calendar.first);
        ASSERT_TRUE(text) << date;
        EXPECT_EQ(hashOf(*text), hash) << date;
        EXPECT_EQ(text->size(), length) << date;
    }
    EXPECT_GE(lines, 7u);
}

TEST(ServiceDailyLevels, ReadTheShippedCalendarAndSayWhyNot) {
    const leaderboard::DailyLevels shipped(std::string(GETAWAY_ASSETS_DIR) + "/daily/calendar.json");
    ASSERT_TRUE(shipped.ok()) << shipped.problem();
    EXPECT_TRUE(shipped.levelText(*getaway::daily::parseDate("2027-06-01")));
    EXPECT_FALSE(shipped.levelText(*getaway::daily::parseDate("2026-06-01"))) << "before the first proven day";

    const leaderboard::DailyLevels missing("/nonexistent/calendar.json");
    EXPECT_FALSE(missing.ok());
    EXPECT_NE(missing.problem().find("cannot be read"), std::string::npos) << missing.problem();
    EXPECT_FALSE(missing.levelText(0));
}
