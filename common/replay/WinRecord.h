#pragma once
// A winning attempt as the game keeps it and the leaderboard service plays it again: which level
// on which level data, the random seed, the screen, and every frame from the level's load to the
// win with the time it advanced and the pointer events it delivered (docs/replay-records.md).
// Records come back from the network and from disk, so reading one is held to limits: its size,
// its depth, its fields (each once), its frames and the time they add up to.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "common/leaderboard/Progress.h"

namespace replay {

/// The format's version; a record of another version is refused as malformed.
inline constexpr int kFormatVersion = 1;
/// Bytes of one record's JSON text.
inline constexpr std::size_t kMaxRecordBytes = 1u << 20;
/// Frames of one record: ten minutes at 60 frames a second.
inline constexpr std::size_t kMaxFrames = 36'000;
/// Game seconds one record may span, summed over its frames.
inline constexpr double kMaxSeconds = 600.0;
/// The longest one frame may advance game time (the loop never advances more in one frame).
inline constexpr double kMaxFrameSeconds = 0.25;
/// Game time a record may start at (about thirty years of play).
inline constexpr double kMaxStartTime = 1e9;
/// Pointer events delivered with one frame.
inline constexpr std::size_t kMaxEventsPerFrame = 16;
/// Screen sides in pixels a record may state.
inline constexpr int kMinScreenSide = 64;
inline constexpr int kMaxScreenSide = 16'384;

struct PointerInput {
    enum class Kind { Press, Move, Release } kind = Kind::Move;
    /// Window pixels, origin top-left, on the record's screen.
    float x = 0.0f, y = 0.0f;
    friend bool operator==(const PointerInput&, const PointerInput&) = default;
};

struct RecordFrame {
    /// Game seconds the frame advanced (exactly what the loop passed to the frame; 0 while the
    /// app was paused).
    double elapsed = 0.0;
    /// Pointer events queued before the frame ran, in order.
    std::vector<PointerInput> events;
    friend bool operator==(const RecordFrame&, const RecordFrame&) = default;
};

struct WinRecord {
    /// Chosen by the game when the win is kept (16 lower-case hex digits): the service answers a
    /// record it has seen before with what it found then, so a submission sent twice costs
    /// nothing twice.
    std::string id;
    leaderboard::LevelSet set = leaderboard::LevelSet::Easy;
    /// The level index played (0 to 19): the level file is number level + 1 of the set.
    int32_t level = 0;
    /// A daily win's UTC date, "YYYY-MM-DD", in place of the set and the level (which then stay
    /// at their defaults and are not written); empty for a win of a set's level.
    std::string daily;
    /// The "HARD" sets completed when the level was played.
    int32_t hardSetsDone = 0;
    /// The level data's hash (levelDataHash), 16 lower-case hex digits.
    std::string levelData;
    /// The seed the game's random generator took at the level's load.
    uint64_t seed = 0;
    /// The screen the pointer positions are on.
    int32_t screenWidth = 540, screenHeight = 960;
    /// Game time and the time of the last fixed step when the level loaded (seconds): the fixed
    /// steps fall on the same frames again only from the same phase.
    double startTime = 0.0, startFixedTime = 0.0;
    /// Where the pointer was when the level loaded, and whether its button was held.
    float pointerX = 0.0f, pointerY = 0.0f;
    bool pointerHeld = false;
    /// Every frame from the level's load to the win.
    std::vector<RecordFrame> frames;

    double seconds() const;
    bool isDaily() const { return !daily.empty(); }
    friend bool operator==(const WinRecord&, const WinRecord&) = default;
};

/// Why a record was refused: it breaks the format, or it is longer than the limits (bytes, frames,
/// game time) allow.
enum class RecordFault { Malformed, TooLong };

/// Reads a record from its JSON text. On any fault, nullopt with `error` one line saying what was
/// expected where ("frames[12][1]: an event is [\"p\"|\"m\"|\"r\", x, y]") and `fault` (when
/// given) which kind of fault it is.
std::optional<WinRecord> parseWinRecord(std::string_view text, std::string& error, RecordFault* fault = nullptr);
/// The same from an already parsed value (a member of a larger document the caller read under its
/// own limits, duplicate fields refused).
std::optional<WinRecord> winRecordFromJson(const nlohmann::json& value, std::string& error,
                                           RecordFault* fault = nullptr);
std::optional<WinRecord> winRecordFromJson(const nlohmann::ordered_json& value, std::string& error,
                                           RecordFault* fault = nullptr);
/// The record's JSON text, compact; `parseWinRecord` gives back an equal record.
std::string serialiseWinRecord(const WinRecord& record);

/// The hash that names a level's data: FNV-1a (64 bits) over the level file's bytes, as 16
/// lower-case hex digits.
std::string levelDataHash(std::string_view levelFileBytes);
/// The level file of (set, level) relative to the data folder: "levels/easy/01.json".
std::string levelFileName(leaderboard::LevelSet set, int32_t level);

/// 16 lower-case hex digits of `v`, and back (nullopt unless exactly 16 hex digits).
std::string hex64(uint64_t v);
std::optional<uint64_t> parseHex64(std::string_view s);

}  // namespace replay
