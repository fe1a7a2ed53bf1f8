/*
 * Replays a recorded attempt through the game's own systems and judges it by the scene it ends in.
 * Both entry points check the record's limits and level data hash, then take gRunLock and hand the
 * frames to play(), which builds a new headless runtime, sets clock, pointer and random seed from
 * the record, and steps it frame by frame. A set's level is read from the data folder, while a
 * daily's level text is passed in and placed through DailyLevel's class-wide state.
 */
#include "game/verify/RecordVerifier.h"

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>

#include "common/daily/DailyDate.h"
#include "engine/assets/AssetsModule.h"
#include "engine/audio/AudioModule.h"
#include "engine/audio/Backends.h"
#include "engine/core/DataFile.h"
#include "engine/core/DataLimits.h"
#include "engine/core/Platform.h"
#include "engine/core/Runtime.h"
#include "engine/core/Settings.h"
#include "engine/graphics/GraphicsModule.h"
#include "engine/motion/MotionModule.h"
#include "engine/physics/PhysicsModule.h"
#include "engine/services/ServicesModule.h"
#include "engine/ui/UiModule.h"
#include "game/daily/DailyEndScreen.h"
#include "game/daily/DailyLevel.h"
#include "game/daily/DailyModule.h"
#include "game/gameplay/GameManager.h"
#include "game/gameplay/GameplayModule.h"
#include "game/progress/ProgressModule.h"
#include "game/progress/SettingsKeys.h"
#include "game/ranking/RankingModule.h"
#include "game/services/GameServicesModule.h"
#include "game/shell/ShellModule.h"
#include "game/verify/StateHash.h"

namespace replay {

namespace fs = std::filesystem;

namespace {

// Guards gDataDir alone. verifyDailyRecord takes it, through dataDir(), while holding gRunLock, so
// code that holds this one must not go on to take gRunLock.
std::mutex gDirLock;
std::string gDataDir;
/// The game's components keep their one instance in class-wide handles (the game manager, the
/// path being drawn), so one replay runs at a time in a process.
std::mutex gRunLock;

/// The shipped data beside the running binary: a build's data link, else an installed game's.
std::string defaultDataDir() {
    // The error_code overloads report failure instead of throwing, so where /proc/self/exe cannot
    // be read the search falls through to the runtime's own assets folder. A candidate counts only
    // if it holds a "scenes" folder, and the first match wins.
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        for (const fs::path& p : {exe.parent_path() / "data", exe.parent_path() / ".." / "share" / "games" / "getaway"})
            if (fs::is_directory(p / "scenes", ec)) return p.string();
    }
    return engine::Runtime().assetsDir();
}

// Finds the default once and keeps it for later calls. It returns a copy because
// setVerifierDataDir may replace the string as soon as the lock is released.
std::string dataDir() {
    std::lock_guard<std::mutex> lock(gDirLock);
    if (gDataDir.empty()) gDataDir = defaultDataDir();
    return gDataDir;
}

void installHeadless(engine::Runtime& rt) {
    // Nothing is heard: the audio system plays into silence.
    rt.addSystem(std::make_unique<engine::AudioSystem>(rt, std::make_unique<engine::SilentAudioBackend>()));
    engine::installGraphics(rt);
    engine::installAssets(rt);
    engine::installPhysics(rt);
    engine::installMotion(rt);
    engine::installUi(rt);
    engine::installAudio(rt);
    engine::installServices(rt);
    installProgress(rt);
    installGameServices(rt);
    installGameplay(rt);
    installRanking(rt);
    installShell(rt);
    installDaily(rt);
    rt.scenes().addFolder(rt, "scenes");
}

VerifyResult result(VerifyVerdict v, std::string reason, std::uint64_t hash = 0, int steps = 0) {
    return {v, std::move(reason), hash, steps};
}

}  // namespace

void setVerifierDataDir(std::string dir) {
    std::lock_guard<std::mutex> lock(gDirLock);
    gDataDir = std::move(dir);
}

std::string verifierDataDir() { return dataDir(); }

std::string_view verdictCode(VerifyVerdict v) {
    // There is no default case, so a compiler can point out a verdict added without its code; the
    // return after the switch serves only a value outside the enumerators.
    switch (v) {
        case VerifyVerdict::Won: return "won";
        case VerifyVerdict::Lost: return "lost";
        case VerifyVerdict::UnknownLevel: return "unknown_level";
        case VerifyVerdict::OtherLevelData: return "update_game";
        case VerifyVerdict::Malformed: return "malformed";
        case VerifyVerdict::TooLong: return "too_long";
    }
    return "malformed";
}

VerifyResult verifyRecordText(std::string_view text) {
    std::string error;
    // Starts as Malformed, so a parse that fails without setting a fault still gives a definite
    // verdict.
    RecordFault fault = RecordFault::Malformed;
    const std::optional<WinRecord> r = parseWinRecord(text, error, &fault);
    if (!r) return result(fault == RecordFault::TooLong ? VerifyVerdict::TooLong : VerifyVerdict::Malformed, error);
    return verifyRecord(*r);
}

namespace {

/// What a replay plays in: the level's scene, and the scene a win of it goes to.
struct Stage {
    const char* scene;
    const char* winScene;
};
constexpr Stage kSetStage{"Game", "GameWin"};
constexpr Stage kDailyStage{"Daily", "DailyEnd"};

/// Whether the runtime stands on the scene a win goes to. The daily's end screen follows a loss
/// too; only a win marks it won.
bool wonOn(engine::Runtime& rt, const Stage& stage) {
    // Reaching GameWin is enough for a set's level; for DailyEnd the end screen's flag decides as
    // well. The names are compared as string_view because comparing two const char* would compare
    // addresses.
    if (rt.sceneName() != stage.winScene) return false;
    return std::string_view(stage.winScene) != kDailyStage.winScene || DailyEndScreen::lastWon();
}

/// A record made in code rather than read is held to the same limits; empty when it is sound.
std::optional<VerifyResult> unsound(const WinRecord& record) {
    if (record.frames.size() > kMaxFrames || record.seconds() > kMaxSeconds)
        return result(VerifyVerdict::TooLong, "more frames or game time than a record may hold");
    std::string error;
    // Writing the record out and reading it back puts it through the same parser as a record that
    // arrived as text, so its rules are kept in one place.
    if (!parseWinRecord(serialiseWinRecord(record), error)) return result(VerifyVerdict::Malformed, error);
    return std::nullopt;
}

/// Plays the frames in a fresh runtime; `prepare` sets what the level is before its scene loads.
VerifyResult play(const WinRecord& record, const Stage& stage, const std::string& root,
                  const std::function<void(engine::Runtime&)>& prepare, const StepObserver& observe) {
    auto rt = std::make_unique<engine::Runtime>();
    rt->log().setEcho(false);
    rt->setAssetsDir(root);
    rt->setLanguage("en");
    rt->setPlatform(std::make_unique<engine::HeadlessPlatform>(
        engine::Vec2(float(record.screenWidth), float(record.screenHeight))));
    rt->setSettings(std::make_unique<engine::MemorySettings>());
    installHeadless(*rt);
    prepare(*rt);
    // Clock and pointer are put where the record says they stood before the scene loads, so that
    // whatever reads them while the scene is built sees the recorded values.
    rt->restartClock(record.startTime, record.startFixedTime);
    rt->input().setPointerState(engine::Vec2(record.pointerX, record.pointerY), record.pointerHeld);
    rt->loadSceneNow(stage.scene);
    // As the game does once the level's scene is built (game/ranking/WinRecorder).
    rt->random().seed(record.seed);
    if (rt->sceneName() != stage.scene)
        return result(VerifyVerdict::UnknownLevel, std::string("the ") + stage.scene + " scene does not load");
    // Tested for null only. The frames may lead out of this scene, so the handle is read afresh
    // after the loop and `gm` is not used again.
    GameManager* gm = GameManager::instance.get();
    if (!gm) return result(VerifyVerdict::UnknownLevel, std::string("the ") + stage.scene + " scene has no game manager");

    int steps = 0;
    // The state before any frame, which is what a record without frames would report, with 0
    // steps.
    std::uint64_t hash = stateHash(*rt);
    for (const RecordFrame& f : record.frames) {
        // The level's scene must still be live before each frame, so a win counts only on the last
        // one. With 400 frames and a win on the 398th, the test before the 399th fails and the
        // verdict is Lost with 398 steps.
        if (rt->sceneName() != stage.scene)
            return result(VerifyVerdict::Lost,
                          (wonOn(*rt, stage) ? "the level was won at frame " + std::to_string(steps)
                                             : "the level ended at frame " + std::to_string(steps) + " in scene '" +
                                                   rt->sceneName() + "'") +
                              " with frames left over",
                          hash, steps);
        for (const PointerInput& e : f.events) {
            using K = engine::PointerEvent::Kind;
            const K kind = e.kind == PointerInput::Kind::Press ? K::Press
                           : e.kind == PointerInput::Kind::Move ? K::Move
                                                                : K::Release;
            rt->input().queue({kind, engine::Vec2(e.x, e.y)});
        }
        rt->frame(f.elapsed);
        ++steps;
        hash = stateHash(*rt);
        if (observe) observe(steps, hash);
    }
    if (wonOn(*rt, stage)) return result(VerifyVerdict::Won, "won", hash, steps);
    // Still on the level's scene with no frames left: the game manager, if there is one, tells a
    // caught run from a record that stopped short.
    if (rt->sceneName() == stage.scene)
        return result(VerifyVerdict::Lost,
                      GameManager::instance && GameManager::instance->levelEnded()
                          ? "the runners were caught"
                          : "the frames ran out before the level was won",
                      hash, steps);
    return result(VerifyVerdict::Lost, "the level ended in scene '" + rt->sceneName() + "'", hash, steps);
}

}  // namespace

// Settles what needs no simulation before taking gRunLock, so a record refused for its form or its
// level data does not wait for a replay in progress.
VerifyResult verifyRecord(const WinRecord& record, const StepObserver& observe) {
    if (auto fault = unsound(record)) return *fault;
    if (record.isDaily())
        return result(VerifyVerdict::UnknownLevel,
                      "a daily win (" + record.daily + ") is played again on its day's level, not a set's");

    const std::string root = dataDir();
    const std::string levelFile = levelFileName(record.set, record.level);
    std::string bytes, error;
    // The record counts levels from 0 and the message from 1, so a missing level 4 is reported as
    // "no level 5".
    if (!engine::readDataText(fs::path(root) / levelFile, engine::limits::kMaxDataFileBytes, bytes, error))
        return result(VerifyVerdict::UnknownLevel,
                      std::string("no level ") + std::to_string(record.level + 1) + " in the " +
                          leaderboard::levelSetName(record.set) + " set (" + levelFile + ": " + error + ")");
    // The same input on other level bytes could play out differently, so a mismatch is reported as
    // such rather than as a lost run.
    if (levelDataHash(bytes) != record.levelData)
        return result(VerifyVerdict::OtherLevelData, "the record was made on other level data (" + record.levelData +
                                                         ", the shipped " + levelFile + " is " + levelDataHash(bytes) +
                                                         ")");

    std::lock_guard<std::mutex> lock(gRunLock);
    return play(record, kSetStage, root,
                [&](engine::Runtime& rt) {
                    engine::Settings& s = rt.settings();
                    s.setString(SettingsKeys::kMode, leaderboard::levelSetName(record.set));
                    s.setInt(SettingsKeys::kLevel, record.level);
                    s.setInt(SettingsKeys::kHardSetsDone, record.hardSetsDone);
                },
                observe);
}

// Checks that the record is a daily one, that its date is `day`, and that the level bytes match,
// in that order, so the reason names the first thing that differs.
VerifyResult verifyDailyRecord(const WinRecord& record, int64_t day, std::string_view levelBytes) {
    if (auto fault = unsound(record)) return *fault;
    const std::string date = getaway::daily::formatDate(day);
    if (!record.isDaily())
        return result(VerifyVerdict::UnknownLevel, "the record is a win of a set's level, not of the daily of " + date);
    const std::optional<int64_t> recordDay = getaway::daily::parseDate(record.daily);
    if (!recordDay) return result(VerifyVerdict::Malformed, "daily: " + record.daily + " is not a day");
    if (*recordDay != day)
        return result(VerifyVerdict::UnknownLevel, "the record is a win of the daily of " + record.daily + ", not of " + date);
    if (levelBytes.empty()) return result(VerifyVerdict::UnknownLevel, "no daily level for " + date);
    if (levelDataHash(levelBytes) != record.levelData)
        return result(VerifyVerdict::OtherLevelData, "the record was made on other level data (" + record.levelData +
                                                         ", the daily of " + date + " is " + levelDataHash(levelBytes) + ")");

    std::lock_guard<std::mutex> lock(gRunLock);
    // Both classes keep state for the whole process, so they are cleared under gRunLock before the
    // day and text are set. Otherwise the win flag of an earlier daily could still stand when
    // wonOn() reads it.
    DailyLevel::resetClassState();
    DailyEndScreen::resetClassState();
    DailyLevel::setDay(day);
    DailyLevel::setLevelText(std::string(levelBytes));
    VerifyResult r = play(record, kDailyStage, dataDir(), [](engine::Runtime&) {}, {});
    DailyLevel::resetClassState();
    return r;
}

VerifyResult verifyRecord(const WinRecord& record) { return verifyRecord(record, {}); }

}  // namespace replay
