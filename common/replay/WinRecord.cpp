/*
 * Moves a win record between JSON and `WinRecord`. `parseWinRecord` limits the text's size, parses
 * it and passes the value to `fromJson`; both `winRecordFromJson` overloads enter there directly
 * with a value the caller has parsed. `fromJson` settles which fields are present before it reads
 * one, then checks them in turn and stops at the first fault, so a caller gets a complete record
 * or none. `serialiseWinRecord` writes the same fields under the same keys, and the hex helpers
 * give ids, seeds and hashes one spelling in both directions.
 */
#include "common/replay/WinRecord.h"

#include <cmath>
#include <cstdio>

#include "engine/core/DataFile.h"

namespace replay {

namespace {

namespace keys {
// Reader and writer share these keys, so renaming one makes records already kept unreadable. A new
// key must also go into the `known` list in `fromJson`, or records carrying it are refused.
constexpr const char* kFormat = "format";
constexpr const char* kId = "id";
constexpr const char* kSet = "set";
constexpr const char* kLevel = "level";
constexpr const char* kHardSets = "hard_sets";
constexpr const char* kLevelData = "level_data";
constexpr const char* kSeed = "seed";
constexpr const char* kScreen = "screen";
constexpr const char* kClock = "clock";
constexpr const char* kPointer = "pointer";
constexpr const char* kFrames = "frames";
constexpr const char* kDaily = "daily";
}  // namespace keys

/// "YYYY-MM-DD" in digits; whether the day exists is the verifier's to say.
bool dateShaped(const std::string& s) {
    // The length is tested first, so positions 4 and 7 exist. Only the shape counts: a month of 99
    // passes here.
    if (s.size() != 10 || s[4] != '-' || s[7] != '-') return false;
    for (std::size_t i = 0; i < s.size(); ++i)
        if (i != 4 && i != 7 && (s[i] < '0' || s[i] > '9')) return false;
    return true;
}

constexpr const char* kEventShape = "an event is [\"p\"|\"m\"|\"r\", x, y] (press, move, release at window pixels)";

// Takes only numbers stored as integers, so 3.0 is refused even where 3 is allowed. `hi` must not
// be negative, because it is compared as unsigned. `out` may be overwritten even when the result
// is false.
template <class J>
bool wholeNumber(const J& v, int64_t lo, int64_t hi, int64_t& out) {
    if (v.is_number_unsigned()) {
        const uint64_t u = v.template get<uint64_t>();
        // Compared before the conversion: a value of 2^63 or more would otherwise turn negative in
        // `int64_t`.
        if (u > uint64_t(hi)) return false;
        out = int64_t(u);
    } else if (v.is_number_integer()) {
        out = v.template get<int64_t>();
    } else {
        return false;
    }
    return out >= lo && out <= hi;
}

// A template because `nlohmann::json` and `nlohmann::ordered_json` are different types that need
// the same checks.
template <class J>
std::optional<WinRecord> fromJson(const J& j, std::string& error, RecordFault* fault) {
    // Set up front so that `fail` need not touch it; only `tooLong` changes it. It is not reset on
    // success, so `fault` means something only when the result is nullopt.
    if (fault) *fault = RecordFault::Malformed;
    auto fail = [&](std::string where, std::string what) -> std::optional<WinRecord> {
        // A field's name comes from the record itself: kept to one line like every diagnostic.
        error = engine::oneLine(where.empty() ? what : where + ": " + what);
        return std::nullopt;
    };
    auto tooLong = [&](std::string where, std::string what) -> std::optional<WinRecord> {
        if (fault) *fault = RecordFault::TooLong;
        return fail(std::move(where), std::move(what));
    };
    if (!j.is_object()) return fail("", "a record is a JSON object");
    static const char* const known[] = {keys::kFormat, keys::kId, keys::kSet,    keys::kLevel,  keys::kHardSets,
                                        keys::kLevelData, keys::kSeed, keys::kScreen, keys::kClock,
                                        keys::kPointer, keys::kFrames, keys::kDaily};
    // Unknown fields are refused rather than ignored, so a misspelt key is reported under its own
    // name.
    for (auto it = j.begin(); it != j.end(); ++it) {
        bool ok = false;
        for (const char* k : known) ok = ok || it.key() == k;
        if (!ok) return fail(it.key(), "is not a field of a record");
    }
    // A daily win names its date in place of the set and the level.
    const bool daily = j.contains(keys::kDaily);
    // Proves presence for everything below: `j` is const, and nlohmann's const `operator[]` must
    // not be given a missing key. With "daily" present, "set" and "level" are forbidden; without
    // it, both are required. "daily" itself is skipped because it is optional.
    for (const char* k : known) {
        const bool replaced = std::string_view(k) == keys::kSet || std::string_view(k) == keys::kLevel;
        if (std::string_view(k) == keys::kDaily) continue;
        if (daily && replaced && j.contains(k)) return fail(k, "is not a field of a daily record (it names its \"daily\" date)");
        if (!(daily && replaced) && !j.contains(k)) return fail(k, "is missing");
    }

    WinRecord r;
    int64_t n = 0;
    // Both bounds are the same constant, so exactly that version passes.
    if (!wholeNumber(j[keys::kFormat], kFormatVersion, kFormatVersion, n))
        return fail(keys::kFormat, "expected " + std::to_string(kFormatVersion));
    const auto& id = j[keys::kId];
    // `parseHex64` serves only as a check of form here; the id is kept as text.
    if (!id.is_string() || !parseHex64(id.template get<std::string>()))
        return fail(keys::kId, "expected 16 lower-case hex digits");
    r.id = id.template get<std::string>();
    if (daily) {
        const auto& date = j[keys::kDaily];
        if (!date.is_string() || !dateShaped(date.template get<std::string>()))
            return fail(keys::kDaily, "expected a date \"YYYY-MM-DD\"");
        r.daily = date.template get<std::string>();
    } else {
        const auto& set = j[keys::kSet];
        const auto parsedSet = set.is_string() ? leaderboard::parseLevelSet(set.template get<std::string>()) : std::nullopt;
        if (!parsedSet) return fail(keys::kSet, "expected \"EASY\" or \"HARD\"");
        r.set = *parsedSet;
        // The top index is 19, not `kLevelMax`: 20 stands for a finished set, which has no level
        // left to win.
        if (!wholeNumber(j[keys::kLevel], leaderboard::kLevelMin, leaderboard::kLevelMax - 1, n))
            return fail(keys::kLevel, "expected a whole number from 0 to 19");
        r.level = int32_t(n);
    }
    if (!wholeNumber(j[keys::kHardSets], 0, leaderboard::kHardSetsMax, n))
        return fail(keys::kHardSets, "expected a whole number from 0 to " + std::to_string(leaderboard::kHardSetsMax));
    r.hardSetsDone = int32_t(n);
    const auto& data = j[keys::kLevelData];
    if (!data.is_string() || !parseHex64(data.template get<std::string>()))
        return fail(keys::kLevelData, "expected 16 lower-case hex digits");
    r.levelData = data.template get<std::string>();
    const auto& seed = j[keys::kSeed];
    const auto parsedSeed = seed.is_string() ? parseHex64(seed.template get<std::string>()) : std::nullopt;
    if (!parsedSeed) return fail(keys::kSeed, "expected 16 lower-case hex digits");
    r.seed = *parsedSeed;
    const auto& screen = j[keys::kScreen];
    int64_t w = 0, h = 0;
    // Must be read before the frames, whose event points are checked against this width and
    // height.
    if (!screen.is_array() || screen.size() != 2 || !wholeNumber(screen[0], kMinScreenSide, kMaxScreenSide, w) ||
        !wholeNumber(screen[1], kMinScreenSide, kMaxScreenSide, h))
        return fail(keys::kScreen, "expected [width, height] in pixels, each from " + std::to_string(kMinScreenSide) +
                                       " to " + std::to_string(kMaxScreenSide));
    r.screenWidth = int32_t(w);
    r.screenHeight = int32_t(h);

    const auto& clock = j[keys::kClock];
    if (!clock.is_array() || clock.size() != 2 || !clock[0].is_number() || !clock[1].is_number())
        return fail(keys::kClock, "expected [time, fixed step time] in seconds");
    r.startTime = clock[0].template get<double>();
    r.startFixedTime = clock[1].template get<double>();
    // Written as a negated "all hold" so that a NaN, which fails every comparison, is refused as
    // well. A time of 12.5 with a fixed step time of 12.49 passes; 12.47 is too far behind, and
    // 12.51 is refused for being ahead.
    if (!(r.startTime >= 0.0 && r.startTime <= kMaxStartTime && r.startFixedTime >= 0.0 &&
          r.startFixedTime <= r.startTime && r.startTime - r.startFixedTime <= 0.021))
        return fail(keys::kClock, "expected 0 <= fixed step time <= time <= 1e9, less than one step (0.02 s) apart");
    const auto& pointer = j[keys::kPointer];
    if (!pointer.is_array() || pointer.size() != 3 || !pointer[0].is_number() || !pointer[1].is_number() ||
        !pointer[2].is_boolean())
        return fail(keys::kPointer, "expected [x, y, held] (window pixels, true or false)");
    const double px = pointer[0].template get<double>(), py = pointer[1].template get<double>();
    // Wider than the rule for events: the starting point may lie off the window, from -16384 to
    // 32768 on each axis whatever the record's own screen size.
    if (!(px >= -kMaxScreenSide && px <= 2.0 * kMaxScreenSide && py >= -kMaxScreenSide && py <= 2.0 * kMaxScreenSide))
        return fail(keys::kPointer, "the point lies far off the screen");
    r.pointerX = float(px);
    r.pointerY = float(py);
    r.pointerHeld = pointer[2].template get<bool>();

    const auto& frames = j[keys::kFrames];
    if (!frames.is_array()) return fail(keys::kFrames, "expected an array of frames");
    if (frames.empty()) return fail(keys::kFrames, "a record holds at least one frame");
    // Checked before the `reserve`, so the memory set aside follows the limit and not the sender's
    // count.
    if (frames.size() > kMaxFrames)
        return tooLong(keys::kFrames, "more than " + std::to_string(kMaxFrames) + " frames");
    r.frames.reserve(frames.size());
    double total = 0.0;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const std::string where = std::string(keys::kFrames) + "[" + std::to_string(i) + "]";
        const auto& f = frames[i];
        // The emptiness test also protects the next check, where `f.size() - 1` would wrap around
        // for an empty frame.
        if (!f.is_array() || f.empty() || !f[0].is_number())
            return fail(where, "a frame is [seconds, event...]");
        if (f.size() - 1 > kMaxEventsPerFrame)
            return fail(where, "more than " + std::to_string(kMaxEventsPerFrame) + " events in one frame");
        RecordFrame frame;
        frame.elapsed = f[0].template get<double>();
        // Zero is allowed, since a paused frame advances nothing. One frame over the limit is
        // malformed, while a sum over the limit is too long.
        if (!std::isfinite(frame.elapsed) || frame.elapsed < 0.0 || frame.elapsed > kMaxFrameSeconds) {
            char bound[32];
            // `%g` prints the bound as 0.25; `std::to_string` would give 0.250000.
            std::snprintf(bound, sizeof bound, "%g", kMaxFrameSeconds);
            return fail(where + "[0]", std::string("a frame advances from 0 to ") + bound + " s");
        }
        total += frame.elapsed;
        // Tested as the sum grows, so reading stops at the frame that crosses the limit. Exactly
        // 600 s still passes: 2400 frames of 0.25 s are accepted and one more is refused.
        if (total > kMaxSeconds)
            return tooLong(where, "the frames add up to more than " + std::to_string(int(kMaxSeconds)) + " s");
        // Starts at 1 because element 0 is the elapsed time. The index in a message is therefore
        // the JSON position: frames[12][1] is the first event of the thirteenth frame.
        for (std::size_t e = 1; e < f.size(); ++e) {
            const auto& ev = f[e];
            const std::string at = where + "[" + std::to_string(e) + "]";
            if (!ev.is_array() || ev.size() != 3 || !ev[0].is_string() || !ev[1].is_number() || !ev[2].is_number())
                return fail(at, kEventShape);
            PointerInput in;
            const std::string kind = ev[0].template get<std::string>();
            if (kind == "p") in.kind = PointerInput::Kind::Press;
            else if (kind == "m") in.kind = PointerInput::Kind::Move;
            else if (kind == "r") in.kind = PointerInput::Kind::Release;
            else return fail(at, kEventShape);
            const double x = ev[1].template get<double>(), y = ev[2].template get<double>();
            // Both edges count as on the screen, so x equal to the width is accepted. The test
            // runs on the doubles, before they are narrowed to float.
            if (!(x >= 0.0 && x <= r.screenWidth && y >= 0.0 && y <= r.screenHeight))
                return fail(at, "the point lies off the record's screen");
            in.x = float(x);
            in.y = float(y);
            frame.events.push_back(in);
        }
        r.frames.push_back(std::move(frame));
    }
    return r;
}

}  // namespace

// Adds in frame order, as `fromJson` does, so a record that was read gives the same total that was
// held to the limit. No frames give 0.
double WinRecord::seconds() const {
    double t = 0.0;
    for (const RecordFrame& f : frames) t += f.elapsed;
    return t;
}

// The byte limit is not applied here, as there is no text to measure; the limits on frames, events
// and time still are.
std::optional<WinRecord> winRecordFromJson(const nlohmann::json& value, std::string& error, RecordFault* fault) {
    return fromJson(value, error, fault);
}
std::optional<WinRecord> winRecordFromJson(const nlohmann::ordered_json& value, std::string& error,
                                           RecordFault* fault) {
    return fromJson(value, error, fault);
}

std::optional<WinRecord> parseWinRecord(std::string_view text, std::string& error, RecordFault* fault) {
    // Set before the text is parsed, so that a JSON syntax error, which never reaches `fromJson`,
    // is reported as malformed too.
    if (fault) *fault = RecordFault::Malformed;
    // Tested before parsing, so an oversized text costs no parse. A text of exactly
    // `kMaxRecordBytes` is still read.
    if (text.size() > kMaxRecordBytes) {
        if (fault) *fault = RecordFault::TooLong;
        error = "a record is at most " + std::to_string(kMaxRecordBytes) + " bytes";
        return std::nullopt;
    }
    // The robust loader's parser: bounded depth and fields, duplicate fields refused.
    engine::Json j;
    if (!engine::parseDataJson(text, j, error)) {
        error = engine::oneLine(error);
        return std::nullopt;
    }
    return fromJson(j, error, fault);
}

// Writes what it is given without checking the limits, so a record beyond them is written and then
// refused on reading. The ordered JSON type keeps the fields in the order they are assigned.
std::string serialiseWinRecord(const WinRecord& r) {
    nlohmann::ordered_json j;
    j[keys::kFormat] = kFormatVersion;
    j[keys::kId] = r.id;
    // Either the date or the set and level, never both: the reader refuses a record that has all
    // three.
    if (r.isDaily()) {
        j[keys::kDaily] = r.daily;
    } else {
        j[keys::kSet] = leaderboard::levelSetName(r.set);
        j[keys::kLevel] = r.level;
    }
    j[keys::kHardSets] = r.hardSetsDone;
    j[keys::kLevelData] = r.levelData;
    j[keys::kSeed] = hex64(r.seed);
    j[keys::kScreen] = {r.screenWidth, r.screenHeight};
    j[keys::kClock] = {r.startTime, r.startFixedTime};
    j[keys::kPointer] = {r.pointerX, r.pointerY, r.pointerHeld};
    auto frames = nlohmann::ordered_json::array();
    for (const RecordFrame& f : r.frames) {
        // The explicit `array` makes a frame without events a one-element array such as [0.25],
        // the form the reader expects.
        auto frame = nlohmann::ordered_json::array({f.elapsed});
        for (const PointerInput& e : f.events) {
            const char* kind = e.kind == PointerInput::Kind::Press ? "p" : e.kind == PointerInput::Kind::Move ? "m" : "r";
            // Three values headed by a string become an array such as ["p",10.0,20.0]. Widening
            // the floats to double is exact, so reading them back gives the same floats.
            frame.push_back({kind, e.x, e.y});
        }
        frames.push_back(std::move(frame));
    }
    j[keys::kFrames] = std::move(frames);
    return j.dump();
}

// Works on the raw bytes, so even a changed line ending in a level file gives another hash. The
// multiplication wraps modulo 2^64 by design of FNV.
std::string levelDataHash(std::string_view bytes) {
    uint64_t h = 0xcbf29ce484222325ull;
    // Unsigned on purpose: a signed char of 0x80 or more would be sign-extended and change the
    // upper bits of the hash as well.
    for (unsigned char c : bytes) {
        h ^= c;
        h *= 0x100000001b3ull;
    }
    return hex64(h);
}

// Indexes start at 0 and file numbers at 1: the "EASY" set's index 0 gives levels/easy/01.json and
// its index 19 gives levels/easy/20.json.
std::string levelFileName(leaderboard::LevelSet set, int32_t level) {
    char name[48];
    std::snprintf(name, sizeof name, "levels/%s/%02d.json", set == leaderboard::LevelSet::Hard ? "hard" : "easy",
                  int(level) + 1);
    return name;
}

std::string hex64(uint64_t v) {
    // Sixteen digits and the terminating zero. Leading zeros are kept, so 255 becomes
    // 00000000000000ff, a length `parseHex64` accepts.
    char s[17];
    std::snprintf(s, sizeof s, "%016llx", static_cast<unsigned long long>(v));
    return s;
}

// Takes no upper-case digits, prefix or sign, so each value has a single accepted spelling.
std::optional<uint64_t> parseHex64(std::string_view s) {
    if (s.size() != 16) return std::nullopt;
    uint64_t v = 0;
    for (char c : s) {
        int d;
        if (c >= '0' && c <= '9') d = c - '0';
        else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
        else return std::nullopt;
        // Each digit shifts in four bits: a final "ff" gives 15, then 15 * 16 + 15 = 255. Sixteen
        // digits fill the 64 bits exactly, so nothing is shifted out.
        v = v << 4 | uint64_t(d);
    }
    return v;
}

}  // namespace replay
