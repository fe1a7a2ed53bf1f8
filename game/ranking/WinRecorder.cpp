/*
 * Turns a level attempt into a replayable record. Loading "Game" captures the starting state and
 * taps the input queue; onInput() then moves the tapped events and the frame's time into the
 * record, once a frame. The next scene load ends the attempt: "GameWin" stores the record, another
 * scene discards it. The tap pointer, tapped_ and recording_ are set and cleared together.
 */
#include "game/ranking/WinRecorder.h"

#include <cmath>
#include <fstream>
#include <memory>
#include <sstream>

#include "engine/core/DataFile.h"
#include "engine/core/DataLimits.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "game/progress/SettingsKeys.h"
#include "game/ranking/WinRecordStore.h"

namespace {

// A kind other than Press or Move is recorded as a Release.
replay::PointerInput inputOf(const engine::PointerEvent& e) {
    using K = engine::PointerEvent::Kind;
    const auto kind = e.kind == K::Press  ? replay::PointerInput::Kind::Press
                      : e.kind == K::Move ? replay::PointerInput::Kind::Move
                                          : replay::PointerInput::Kind::Release;
    return {kind, e.position.x, e.position.y};
}

}  // namespace

replay::RecordFrame recordFrameOf(double elapsed, const std::vector<engine::PointerEvent>& events) {
    replay::RecordFrame f;
    f.elapsed = elapsed;
    for (const engine::PointerEvent& e : events) f.events.push_back(inputOf(e));
    return f;
}

WinRecorder::~WinRecorder() {
    // The input still points at tap_, which dies with this object, so the tap has to be removed
    // first. tapped_ is null when no tap is set.
    if (tapped_) tapped_->input().setQueueTap(nullptr);
}

void WinRecorder::stop(engine::Runtime& rt) {
    recording_ = false;
    rt.input().setQueueTap(nullptr);
    tapped_ = nullptr;
    tap_.clear();
    record_ = {};
}

// Builds the record in a local and commits it only at the end; each early return leaves recording_
// false, and the attempt is simply played unrecorded.
void WinRecorder::start(engine::Runtime& rt) {
    engine::Settings& s = rt.settings();
    replay::WinRecord r;
    r.set = s.getString(SettingsKeys::kMode, SettingsKeys::kModeDefault) == SettingsKeys::kModeHard
                ? leaderboard::LevelSet::Hard
                : leaderboard::LevelSet::Easy;
    r.level = s.getInt(SettingsKeys::kLevel, SettingsKeys::kLevelDefault);
    r.hardSetsDone = std::max(0, s.getInt(SettingsKeys::kHardSetsDone, SettingsKeys::kHardSetsDoneDefault));
    // The upper bound is exclusive: an attempt at kLevelMax itself is not recorded.
    if (r.level < leaderboard::kLevelMin || r.level >= leaderboard::kLevelMax) return;
    std::string bytes, error;
    const std::string file = rt.assetsDir() + "/" + replay::levelFileName(r.set, r.level);
    // The record carries a hash of the level file's bytes, so without a readable file there is no
    // record.
    if (!engine::readDataText(file, engine::limits::kMaxDataFileBytes, bytes, error)) return;
    r.levelData = replay::levelDataHash(bytes);
    r.id = replay::hex64(engine::Random::entropySeed());
    // The generator supplies its own new seed and restarts from it, so what the game draws from
    // here on follows from r.seed alone. The id comes from entropy instead and is not tied to that
    // sequence.
    r.seed = rt.random().next();
    rt.random().seed(r.seed);
    const engine::Vec2 screen = rt.platform().screenSize();
    r.screenWidth = int32_t(std::lround(screen.x));
    r.screenHeight = int32_t(std::lround(screen.y));
    if (r.screenWidth < replay::kMinScreenSide || r.screenHeight < replay::kMinScreenSide ||
        r.screenWidth > replay::kMaxScreenSide || r.screenHeight > replay::kMaxScreenSide)
        return;
    // A level is usually entered with the clocks already running and the pointer somewhere on
    // screen, so the record notes where they stood.
    r.startTime = rt.time().time;
    r.startFixedTime = rt.time().fixedTime;
    r.pointerX = rt.input().pointerPosition().x;
    r.pointerY = rt.input().pointerPosition().y;
    r.pointerHeld = rt.input().rawHeld();
    record_ = std::move(r);
    // What waits in the queue reaches the level's first frame.
    tap_.assign(rt.input().queued().begin(), rt.input().queued().end());
    // Set only after tap_ holds the waiting events; assigning afterwards would overwrite what the
    // tap had collected.
    rt.input().setQueueTap(&tap_);
    tapped_ = &rt;
    seconds_ = 0.0;
    recording_ = true;
}

// The order matters: the record is stored before stop() empties it, and stop() runs before
// start(), so reloading "Game" drops the unfinished attempt and begins a new one. A win without a
// single recorded frame is not kept.
void WinRecorder::onSceneLoaded(engine::Runtime& rt) {
    const bool won = recording_ && rt.sceneName() == "GameWin" && !record_.frames.empty();
    if (won) {
        WinRecordStore::keep(rt.settings(), record_.id, replay::serialiseWinRecord(record_));
        rt.log().info("kept the record of this win (" + std::to_string(record_.frames.size()) + " frames)");
    }
    if (recording_) stop(rt);
    if (rt.sceneName() == "Game") start(rt);
}

void WinRecorder::onInput(engine::Runtime& rt) {
    if (!recording_) return;
    const double dt = rt.time().deltaTime;
    replay::RecordFrame f = recordFrameOf(dt, tap_);
    // Emptied every frame, so that an event belongs to exactly one recorded frame.
    tap_.clear();
    seconds_ += dt;
    // Tested before the frame is added, so a record never holds more than kMaxFrames. After the
    // stop, a win of this attempt finds recording_ false and stores nothing.
    if (record_.frames.size() >= replay::kMaxFrames || seconds_ > replay::kMaxSeconds || dt > replay::kMaxFrameSeconds ||
        f.events.size() > replay::kMaxEventsPerFrame) {
        // Longer than a record may be, or a frame no record may hold: this attempt goes unrecorded.
        stop(rt);
        return;
    }
    record_.frames.push_back(std::move(f));
}

void installWinRecording(engine::Runtime& rt) {
    // Two recorders would both reseed the generator at a level's load, leaving the first with a
    // seed the level no longer follows.
    if (rt.system<WinRecorder>()) return;
    // Records and their ids are drawn afresh by every install: the trace shows only that they changed.
    rt.trace().hideSettingValue(WinRecordStore::kIndexKey);
    for (int slot = 0; slot < WinRecordStore::kMaxKept; ++slot) rt.trace().hideSettingValue(WinRecordStore::slotKey(slot));
    rt.addSystem(std::make_unique<WinRecorder>());
}
