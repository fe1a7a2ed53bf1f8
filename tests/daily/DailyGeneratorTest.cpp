// The daily generator: the same day gives the same bytes (the figures every build is compared
// with), the calendar it is keyed by, the rotation that keeps a month's levels apart, and the
// level rules every generated yard keeps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "common/daily/DailyCalendar.h"
#include "common/daily/DailyDate.h"
#include "common/daily/DailyGenerator.h"
#include "common/daily/DailyThemes.h"

using namespace getaway::daily;
using nlohmann::json;

namespace {

// Pins down the daily levels by making them again and comparing text, hashes and parsed JSON with
// stored figures and fixed rules. Dates become day numbers counted from 1970-01-01, and those
// numbers drive the generator, the archetype rotation and the calendar lookup alike. The tests go
// from exact bytes through dates, rotation, themes and calendar to the geometry of whole generated
// yards. They share no state, and the byte and theme tests also read files found through the
// assets folder.
std::string hashOf(const std::string& text) {
    uint64_t h = 0xcbf29ce484222325ULL;
    // The unsigned type matters: a signed char of 0x80 or above would be sign-extended and flip
    // the upper bits of the hash. The multiplication wraps modulo 2^64, which is well defined for
    // this type.
    for (unsigned char c : text) h = (h ^ c) * 0x100000001b3ULL;
    char buf[32];
    // Leading zeros are kept because the hash is compared as text with the one in the table.
    std::snprintf(buf, sizeof buf, "%016" PRIx64, h);
    return buf;
}

// The result is dereferenced unchecked, so the date must be one that parseDate accepts.
int64_t day(const char* date) { return *parseDate(date); }

}  // namespace

TEST(DailyBytes, EveryBuildMakesTheseBytesForTheseDays) {
    // The same table is played by the browser build (tests/web/daily_bytes.sh) and the service.
    std::ifstream in(std::string(GETAWAY_ASSETS_DIR) + "/../tests/daily/daily_bytes.txt");
    ASSERT_TRUE(in) << "tests/daily/daily_bytes.txt is missing";
    std::string date, hash;
    int layout = 0, pace = 0;
    size_t length = 0, lines = 0;
    // Reading stops at the first row that does not parse, so the count after the loop is what
    // catches an empty or cut-off table.
    while (in >> date >> layout >> pace >> hash >> length) {
        ++lines;
        const Candidate c = makeCandidate(day(date.c_str()), layout, pace);
        EXPECT_EQ(hashOf(c.text), hash) << date << " layout " << layout << " pace " << pace;
        EXPECT_EQ(c.text.size(), length) << date;
        // Making the level again in the same process shows that nothing carries over from the
        // first call.
        EXPECT_EQ(makeCandidate(day(date.c_str()), layout, pace).text, c.text) << "a second make of " << date << " differs";
    }
    EXPECT_GE(lines, 7u);
}

TEST(DailyBytes, DaysCandidatesAndPacesEachMakeTheirOwnLevel) {
    const int64_t d = day("2027-01-05");
    const std::string base = makeCandidate(d, 0).text;
    EXPECT_NE(makeCandidate(d + 1, 0).text, base);
    EXPECT_NE(makeCandidate(d, 1).text, base);
    // This needs a day whose drawn pace lies below the cap; at the cap, the larger pace would be
    // cut back to the same level.
    EXPECT_NE(makeCandidate(d, 0, makeCandidate(d, 0).paceMilli + 25).text, base);
    EXPECT_EQ(makeCandidate(d, 0, makeCandidate(d, 0).paceMilli).text, base) << "the drawn pace given back is the same level";
    // A pace above the range is lowered to the maximum, not refused.
    EXPECT_EQ(makeCandidate(d, 0, 99999).paceMilli, kMaxPaceMilli);
}

TEST(DailyDate, ReadsAndWritesUtcDates) {
    struct Case {
        const char* text;
        long long day;  // -1: refused
    } cases[] = {
        {"1970-01-01", 0},     {"2027-01-05", 20823},  {"2028-02-29", 21243}, {"2000-02-29", 11016},
        {"2027-02-29", -1},    {"1900-02-28", -1},     {"2027-13-01", -1},    {"2027-00-10", -1},
        {"2027-04-31", -1},    {"2027-1-05", -1},      {"2027/01/05", -1},    {"", -1},
        {"2027-01-05x", -1},   {"+027-01-05", -1},     {"1969-12-31", -1},
    };
    // -1 can mark a refusal because no accepted date lies before day 0: 1900-02-28 and 1969-12-31
    // are real dates, yet both are refused. 2027-01-05 is 57 years of 365 days, 14 leap days and 4
    // days on, which makes 20823.
    for (const Case& c : cases) {
        const auto d = parseDate(c.text);
        if (c.day < 0) {
            EXPECT_FALSE(d) << c.text;
            continue;
        }
        ASSERT_TRUE(d) << c.text;
        EXPECT_EQ(*d, c.day) << c.text;
        EXPECT_EQ(formatDate(*d), c.text);
    }
    EXPECT_EQ(dayOfUnixSeconds(86399), 0);
    EXPECT_EQ(dayOfUnixSeconds(86400), 1);
    // One second before the epoch belongs to the day before, so the division must round down;
    // plain integer division would give 0.
    EXPECT_EQ(dayOfUnixSeconds(-1), -1);
}

TEST(DailyRotation, NoTwoDaysWithinAMonthShareAnArchetype) {
    const int64_t first = day("2027-01-01");
    std::set<int> all;
    for (int64_t d = first; d < first + 3650; ++d) {
        all.insert(archetypeIndex(d));
        EXPECT_NE(int(archetypeOf(d).pad), int(archetypeOf(d + 1).pad)) << formatDate(d) << ": the pad stays where it was";
        std::set<int> window;
        // The set drops duplicates, so a size below 30 means that an archetype came twice in the
        // window.
        for (int64_t k = 0; k < 30; ++k) window.insert(archetypeIndex(d + k));
        ASSERT_EQ(window.size(), 30u) << "the 30 days from " << formatDate(d) << " repeat an archetype";
    }
    EXPECT_EQ(all.size(), size_t(kArchetypes)) << "every archetype comes round";
    for (int64_t d = first; d < first + kArchetypes; ++d) EXPECT_NE(archetypeOf(d).first, archetypeOf(d).second);
}

TEST(DailyThemes, AreTheChaptersThemesAsTheShippedLevelsWearThem) {
    std::set<std::string> seen;
    for (const char* set : {"easy", "hard"})
        for (int i = 1; i <= 20; ++i) {
            char path[512];
            std::snprintf(path, sizeof path, "%s/levels/%s/%02d.json", GETAWAY_ASSETS_DIR, set, i);
            std::ifstream in(path);
            // A missing or malformed level makes the parse throw, which fails the test.
            const json level = json::parse(in);
            const std::string name = level.value("theme", "");
            for (int t = 0; t < kThemes; ++t) {
                const DailyTheme& theme = dailyTheme(t);
                if (name != theme.name) continue;
                seen.insert(name);
                for (const json& c : level["children"]) {
                    if (c.value("name", "") == "Theme") {
                        // Both sides are compared as parsed JSON, so spacing and key order make no
                        // difference.
                        EXPECT_EQ(c["components"][0], json::parse(theme.chapterTheme)) << path;
                    } else if (c.value("name", "") == "Fence Left") {
                        EXPECT_EQ(c.value("template", ""), theme.fence) << path;
                    }
                }
            }
        }
    // Levels with an unknown theme name are passed over above, so this count is what notices a
    // theme that matched none of them.
    EXPECT_EQ(seen.size(), size_t(kThemes)) << "a theme no shipped level wears";
}

TEST(DailyCalendar, ReadsProvenDaysAndRefusesWhatIsNotOne) {
    std::string error;
    const auto c = parseCalendar(R"({"first": "2027-01-01", "days": [[0, 500], null, [3, 725]]})", error);
    ASSERT_TRUE(c) << error;
    struct Case {
        const char* date;
        long long levelDay;  // -1: none
        int layout;
    } cases[] = {
        {"2026-12-31", -1, 0},         // before the calendar
        {"2027-01-01", day("2027-01-01"), 0},
        {"2027-01-02", day("2027-01-01"), 0},  // nothing proven that day: the day before's level
        {"2027-01-03", day("2027-01-03"), 3},
        {"2027-01-04", day("2027-01-01"), 0},  // past the end: a calendar's length back
        {"2027-01-06", day("2027-01-03"), 3},
    };
    for (const Case& k : cases) {
        // January 4 has index 3 in a calendar of 3 days, so it goes back 3 to index 0, January 1.
        // January 6 has index 5 and lands on index 2, January 3.
        const auto pick = pickDay(*c, day(k.date));
        if (k.levelDay < 0) {
            EXPECT_FALSE(pick) << k.date;
            continue;
        }
        ASSERT_TRUE(pick) << k.date;
        // The pick keeps the day that was asked for, while levelDay names the day whose level is
        // played.
        EXPECT_EQ(pick->day, day(k.date));
        EXPECT_EQ(pick->levelDay, k.levelDay) << k.date;
        EXPECT_EQ(pick->entry.layout, k.layout) << k.date;
    }
    for (const char* bad : {"", "[]", R"({"first": "2027-02-30", "days": []})", R"({"first": "2027-01-01"})",
                            R"({"first": "2027-01-01", "days": [[0]]})", R"({"first": "2027-01-01", "days": [[0, 5]]})",
                            R"({"first": "2027-01-01", "days": [[-1, 500]]})", R"({"first": "2027-01-01", "days": [["0", 500]]})"}) {
        // Cleared each time, so a message left from the text before cannot pass for this one's.
        error.clear();
        EXPECT_FALSE(parseCalendar(bad, error)) << bad;
        EXPECT_FALSE(error.empty()) << bad;
        EXPECT_EQ(error.find('\n'), std::string::npos) << "one line: " << error;
    }
    // A calendar holding only null still parses, but there is no earlier level to fall back on, so
    // the pick is empty.
    EXPECT_FALSE(pickDay(*parseCalendar(R"({"first": "2027-01-01", "days": [null]})", error), day("2027-01-01")));
}

TEST(DailyLevels, KeepTheLevelRulesOnEveryDayOfAYear) {
    // The rules of docs/levels.md that the yard's layout alone decides; the solver proves the rest.
    const int64_t first = day("2027-01-01");
    for (int64_t d = first; d < first + 365; ++d)
        for (int k = 0; k < 3; ++k) {
            // No pace is given, so each candidate is checked at the pace it draws for itself.
            const Candidate c = makeCandidate(d, k);
            const json level = json::parse(c.text);
            ASSERT_TRUE(level.is_object()) << formatDate(d);
            std::vector<json> bays, runners, movers;
            json start;
            for (const json& o : level["children"]) {
                const std::string name = o.value("name", "");
                if (name.rfind("Bay ", 0) == 0) bays.push_back(o);
                if (name == "Start") start = o;
                if (name == "Prisoners") runners = o["children"].get<std::vector<json>>();
                // "Patrol " is 7 characters long, so the search for another space starts at the
                // name's own part: "Patrol 1" would count as a mover, "Patrol 1 Route" would not.
                if (name.rfind("Patrol ", 0) == 0 && name.find(' ', 7) == std::string::npos) movers.push_back(o);
            }
            const std::string where = formatDate(d) + " candidate " + std::to_string(k);
            ASSERT_EQ(bays.size(), 1u) << where;
            ASSERT_FALSE(start.is_null()) << where;
            ASSERT_GE(runners.size(), 3u) << where;
            ASSERT_FALSE(movers.empty()) << where << ": something moves on every daily";
            for (const json& r : runners) {
                const double x = r["position"][0], z = r["position"][2];
                // The limits work out at 4.55 across and 7.55 along, measured from the yard's
                // centre.
                EXPECT_TRUE(std::abs(x) <= 5.15 - 0.6 && std::abs(z) <= 8.15 - 0.6) << where << ": a runner waits by the fence";
            }
            const double bx = bays[0]["position"][0], bz = bays[0]["position"][2];
            const double bw = bays[0]["scale"][0], bd = bays[0]["scale"][2];
            for (const json& m : movers) {
                const json& box = m["components"][0];
                const std::string route = m["components"][1]["path"];
                const bool boom = m["components"][1]["face"];
                // Sizes are full widths, and distances are taken from centres, so only half counts
                // on each side.
                const double hw = double(box["size"][0]) / 2, hd = double(box["size"][2]) / 2;
                for (const json& o : level["children"])
                    if (o.value("name", "") == route)
                        for (const json& p : o["components"][0]["waypoints"]) {
                            const double x = p[0], z = p[2];
                            // With the face flag set, the box's whole length plus 0.2 is kept
                            // clear in both directions, instead of its half sizes.
                            const double reach = boom ? double(box["size"][2]) + 0.2 : 0.0;
                            EXPECT_TRUE(std::abs(x) <= 5.0 && std::abs(z) <= 8.0) << where << ": " << route << " leaves the playfield";
                            // Two boxes are apart as soon as one axis separates them, hence the
                            // larger of the two gaps. With the bay at 0 and 2 wide, a waypoint at
                            // x = 3 and a half width of 0.5 leave 3 - 1 - 0.5 = 1.5, even if the
                            // boxes overlap in z.
                            const double gap = boom ? std::max(std::abs(x - bx) - bw / 2, std::abs(z - bz) - bd / 2) - reach
                                                    : std::max(std::abs(x - bx) - bw / 2 - hw, std::abs(z - bz) - bd / 2 - hd);
                            EXPECT_GE(gap, 0.35) << where << ": " << route << " reaches the bay";
                        }
            }
        }
}
