/*
 * Copies the app's settings from a JSON file into plain members. An unreadable file or a
 * non-object ends `load` with false; a bad field is only logged and reading goes on, so true does
 * not mean that every field was filled.
 */
#include "engine/services/BuildConfig.h"

#include <filesystem>
#include <fstream>

#include "engine/core/DataFile.h"
#include "engine/core/Runtime.h"
#include "engine/services/AdSdk.h"

namespace engine {

// Resetting everything first means a repeated load that fails keeps no earlier value, and a field
// that is skipped stays empty.
bool BuildConfig::load(Runtime& rt, const std::string& file) {
    *this = BuildConfig();
    const std::filesystem::path path = std::filesystem::path(rt.assetsDir()) / file;
    Json j;
    std::string why;
    if (!readDataJson(path, j, why)) {
        rt.log().error(file + ": " + why + "; ads stay off and links are empty");
        return false;
    }
    if (!j.is_object()) {
        rt.log().error(file + ": the build settings must be a JSON object");
        return false;
    }
    auto text = [&](const char* field, std::string& out) {
        if (!j.contains(field)) {
            rt.log().error(file + ": field '" + field + "' is missing");
            return;
        }
        if (!j[field].is_string()) {
            rt.log().error(file + ": field '" + field + "' must be a string");
            return;
        }
        out = j[field].get<std::string>();
    };
    auto key = [&](const char* field, std::string& out, bool& wellFormed) {
        text(field, out);
        wellFormed = AdSdk::isWellFormedAppKey(out);
        // The form error is logged only for a string that was present; `text` has already reported
        // a missing or non-string key.
        if (!wellFormed && j.contains(field) && j[field].is_string())
            rt.log().error(file + ": field '" + field + "' is not 48 lowercase hexadecimal characters");
    };
    key("ANDROID_APP_KEY", androidAppKey, androidAppKeyWellFormed);
    key("IOS_APP_KEY", iosAppKey, iosAppKeyWellFormed);
    text("packageId", packageId);
    text("storeUrl", storeUrl);
    text("privacyPolicyUrl", privacyPolicyUrl);
    text("RateURL", rateUrl);
    text("MoreURL", moreUrl);
    // Optional: without it the game has no leaderboard service.
    if (j.contains("leaderboardUrl")) text("leaderboardUrl", leaderboardUrl);
    loaded = true;
    return true;
}

}  // namespace engine
