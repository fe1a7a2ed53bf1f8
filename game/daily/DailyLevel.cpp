/*
 * Turns a day number into a level template, taking given text first and the calendar file
 * otherwise. The calendar's result is kept in file-level variables, so asking again for the same
 * day and assets directory reads no file. levelText runs level first and returns the text stored
 * beside the template, which keeps the two in step.
 */
#include "game/daily/DailyLevel.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "common/daily/DailyCalendar.h"
#include "common/daily/DailyDate.h"
#include "engine/core/Runtime.h"

namespace {

int64_t gDay = -1;
// The level made last, by the day it was made for: placing it again (a retry) costs nothing.
int64_t gMadeFor = -1;
// The second half of the key: a changed assets directory forces a new read even for the same day.
std::string gMadeFrom;
engine::TemplateRef gLevel;
std::string gText;
// Bytes placed instead of the calendar's day (setLevelText).
std::string gGiven;

}  // namespace

int64_t DailyLevel::today() { return gDay >= 0 ? gDay : getaway::daily::todayUtc(); }

void DailyLevel::setDay(int64_t day) { gDay = day < 0 ? -1 : day; }

engine::TemplateRef DailyLevel::level(engine::Runtime& rt) {
    const int64_t day = today();
    if (!gGiven.empty()) {
        auto t = std::make_shared<engine::TemplateData>();
        // With exceptions turned off, unreadable text gives a value that is not an object, which
        // the check below refuses.
        t->object = engine::Json::parse(gGiven, nullptr, false);
        t->source = "daily/" + getaway::daily::formatDate(day) + ".json";
        t->name = t->source;
        // Forgets the calendar's result, since the variables it lived in are about to be
        // overwritten.
        gMadeFor = -1;
        gText.clear();
        gLevel.reset();
        if (!t->object.is_object()) {
            rt.log().error("DailyLevel: the level given for " + getaway::daily::formatDate(day) + " does not read as a level");
            return nullptr;
        }
        gText = gGiven;
        gLevel = t;
        return gLevel;
    }
    if (gMadeFor == day && gMadeFrom == rt.assetsDir()) return gLevel;
    // The key is set before the work is done, so a failure is remembered too: later calls for this
    // day return the empty template without reading the file or logging again.
    gMadeFor = day;
    gMadeFrom = rt.assetsDir();
    gLevel.reset();
    gText.clear();
    const std::string file = (std::filesystem::path(rt.assetsDir()) / "daily" / "calendar.json").string();
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::string error;
    const auto calendar = in ? getaway::daily::parseCalendar(text.str(), error) : std::nullopt;
    if (!calendar) {
        rt.log().error("DailyLevel: " + file + ": " + (in ? error : std::string("cannot be read")) + "; no daily level");
        return nullptr;
    }
    const auto pick = getaway::daily::pickDay(*calendar, day);
    if (!pick) {
        rt.log().error("DailyLevel: " + file + " holds no proven day for " + getaway::daily::formatDate(day) + "; no daily level");
        return nullptr;
    }
    const getaway::daily::Candidate c = getaway::daily::levelOf(*pick);
    auto t = std::make_shared<engine::TemplateData>();
    t->object = engine::Json::parse(c.text, nullptr, false);
    // Named after the day the pick's level belongs to, while the log messages name the day asked
    // for.
    t->source = "daily/" + getaway::daily::formatDate(pick->levelDay) + ".json";
    t->name = t->source;
    if (!t->object.is_object()) {
        rt.log().error("DailyLevel: the level of " + getaway::daily::formatDate(day) + " does not read as a level");
        return nullptr;
    }
    gText = c.text;
    gLevel = t;
    return gLevel;
}

void DailyLevel::setLevelText(std::string levelText) {
    gGiven = std::move(levelText);
    gMadeFor = -1;
}

std::string DailyLevel::levelText(engine::Runtime& rt) {
    level(rt);
    return gText;
}

void DailyLevel::resetClassState() {
    gDay = gMadeFor = -1;
    gMadeFrom.clear();
    gLevel.reset();
    gText.clear();
    gGiven.clear();
}
