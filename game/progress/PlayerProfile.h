#pragma once
// The player's display name and the values the leaderboard shares. Class-wide only: there are
// no instances. Main thread only.
#include <cstdint>
#include <string>

class PlayerProfile {
public:
    PlayerProfile() = delete;

    /// The display name; never "". On first use (or after "" was stored) makes up "pirson" and
    /// three digits (100..999), stores it and saves the store at once.
    static std::string GetPlayerName();
    /// Stores `name` unchanged (no trimming, no checks) and saves the store at once.
    static void SetPlayerName(const std::string& name);

    /// The "Level" value the leaderboard last handed to a submission; 1 at every start.
    static int32_t lastReportedLevel;
    /// The player's leaderboard id: the stored one when a leaderboard service is configured
    /// (set when the popup wakes or the install registers), else "" for the run.
    static std::string userId;

    /// The settings key of the display name.
    static constexpr const char* kNameKey = "username";
    /// Seconds the leaderboard waits for its data before showing the connection message.
    static constexpr float kLeaderboardTimeout = 15.0f;

    /// Puts the class-wide fields back to their start-of-app values (a new run in the same
    /// process, as tests make).
    static void resetClassState();
};
