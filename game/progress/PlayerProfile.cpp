/*
 * Keeps the display name in the settings store, making one up when the stored name is empty, and
 * holds two class-wide values that live in memory until they are reset.
 */
#include "game/progress/PlayerProfile.h"

#include "engine/core/Runtime.h"

int32_t PlayerProfile::lastReportedLevel = 1;
std::string PlayerProfile::userId;

namespace {
constexpr int kNameNumberLow = 100;
constexpr int kNameNumberHigh = 1000;  // excluded
}  // namespace

std::string PlayerProfile::GetPlayerName() {
    engine::Runtime& rt = engine::Runtime::current();
    std::string name = rt.settings().getString(kNameKey, "");
    if (!name.empty()) return name;
    name = "pirson" + std::to_string(rt.random().range(kNameNumberLow, kNameNumberHigh));
    // Storing the made-up name means the next call finds it instead of drawing another number.
    SetPlayerName(name);
    return name;
}

void PlayerProfile::SetPlayerName(const std::string& name) {
    engine::Settings& store = engine::Runtime::current().settings();
    store.setString(kNameKey, name);
    store.save();
}

void PlayerProfile::resetClassState() {
    lastReportedLevel = 1;
    userId.clear();
}
