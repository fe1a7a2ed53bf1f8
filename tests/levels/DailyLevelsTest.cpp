// A week of the daily levels as the game makes them from the shipped calendar: each is won by the
// solver, distinct from every shipped level and rated inside the band on the player family, as
// the search found it (scripts/daily_year proves the whole year, docs/daily.md).
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "common/daily/DailyCalendar.h"
#include "common/daily/DailyDate.h"
#include "tools/daily/DailySearch.h"

namespace {

class DailyWeek : public ::testing::TestWithParam<int> {};

const getaway::daily::DailyCalendar& shippedCalendar() {
    static const getaway::daily::DailyCalendar calendar = [] {
        std::ifstream in(std::string(GETAWAY_ASSETS_DIR) + "/daily/calendar.json");
        std::stringstream text;
        text << in.rdbuf();
        std::string error;
        const auto c = getaway::daily::parseCalendar(text.str(), error);
        EXPECT_TRUE(c) << "data/daily/calendar.json: " << error;
        return c.value_or(getaway::daily::DailyCalendar{});
    }();
    return calendar;
}

}  // namespace

TEST_P(DailyWeek, IsWonDistinctAndRatedInsideTheBand) {
    const int64_t day = *getaway::daily::parseDate("2027-01-05") + GetParam();
    const auto pick = getaway::daily::pickDay(shippedCalendar(), day);
    ASSERT_TRUE(pick) << getaway::daily::formatDate(day) << " has no proven level";
    ASSERT_EQ(pick->levelDay, day) << "the calendar covers the day itself";
    const getaway::solver::DailyTry t =
        getaway::solver::proveCandidate(day, pick->entry.layout, pick->entry.paceMilli, getaway::solver::DailySearchOptions{});
    EXPECT_TRUE(t.won) << t.why;
    EXPECT_TRUE(t.distinct) << t.why;
    EXPECT_TRUE(t.rated);
    EXPECT_EQ(t.why, "") << getaway::daily::formatDate(day) << ": median " << t.median * 100 << "%, narrowest window "
                         << t.narrowestWindow << " s";
}

INSTANTIATE_TEST_SUITE_P(FromTheFifthOfJanuary, DailyWeek, ::testing::Range(0, 7));
