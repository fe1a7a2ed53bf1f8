#pragma once
// The build settings shipped with the app (config/build.json in the assets folder): the ad
// service's application keys and the app's addresses. Read once at start.
//
//   {"ANDROID_APP_KEY": 48 lowercase hex, "IOS_APP_KEY": 48 lowercase hex,
//    "packageId": "com.example.app", "storeUrl": "...",
//    "privacyPolicyUrl": a web address, or a page of the assets folder ("policy/privacy.html"),
//    "RateURL": "...", "MoreURL": "...", "leaderboardUrl": "http://host:port" (optional)}
//
// The keys are settings, not secrets to show: they are never written to the log or the trace.
#include <string>

namespace engine {

class Runtime;

class BuildConfig {
public:
    /// Where the settings live, relative to the assets folder.
    static constexpr const char* kFile = "config/build.json";

    /// Reads `kFile` from the runtime's assets folder; done by `installServices`.
    void attach(Runtime& rt) { load(rt, kFile); }
    /// Reads the settings; a missing file, a broken one or a key of the wrong form is reported
    /// (naming the file and field, never a key's value) and leaves that setting empty or marked
    /// malformed. Returns whether the file was read.
    bool load(Runtime& rt, const std::string& file);

    bool loaded = false;
    std::string androidAppKey;
    std::string iosAppKey;
    bool androidAppKeyWellFormed = false;
    bool iosAppKeyWellFormed = false;
    std::string packageId;
    std::string storeUrl;
    std::string privacyPolicyUrl;
    std::string rateUrl;
    std::string moreUrl;
    /// The leaderboard service's address; empty when the build has none (the command line's
    /// --leaderboard sets it too).
    std::string leaderboardUrl;
};

}  // namespace engine
