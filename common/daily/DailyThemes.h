#pragma once
// The chapters' themes as the daily levels wear them: the level's own colours and fence, and the
// `ChapterTheme` object's fields, the same as tools/make_levels.py writes into the shipped levels
// (a test compares them with the shipped levels' "Theme" objects).
#include <string>

namespace getaway::daily {

struct DailyTheme {
    const char* name;
    const char* ground;
    const char* groundTexture;
    const char* road;
    const char* beat;
    const char* cart;
    const char* fence;
    /// The "Theme" object's one component, as JSON.
    const char* chapterTheme;
};

inline constexpr int kThemes = 8;
const DailyTheme& dailyTheme(int index);

}  // namespace getaway::daily
