#include "app/script/WindowSession.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "app/App.h"
#include "app/HeadlessRun.h"
#include "app/SceneTimer.h"
#include "app/script/Recorder.h"
#include "app/script/Runner.h"
#include "app/script/Script.h"
#include "engine/core/Runtime.h"
#include "engine/services/AdSdk.h"
#include "game/progress/SettingsKeys.h"

namespace getaway::script {

namespace {
/// Seconds a shown full-screen ad stays up during a scripted window run (as in headless runs).
constexpr double kScriptAdAutoClose = 3.0;
}  // namespace

int runWindowSession(engine::Runtime& rt, engine::WindowOptions w, const Options& options,
                     const std::string& firstScene) {
    // As headless: the script is read before the window opens, so that a typo costs nothing.
    std::unique_ptr<Runner> runner;
    std::string shotDir = options.screenshotDir;
    if (!options.script.empty()) {
        Script parsed;
        ParseError error;
        if (!parseFile(options.script, parsed, error)) {
            std::fprintf(stderr, "%s\n", error.text().c_str());
            return kExitScriptError;
        }
        runner = std::make_unique<Runner>(rt, std::move(parsed));
        w.fixedTimestep = !options.realtime;
        Runner* r = runner.get();
        w.beforeFrame = [r]() { return r->beforeFrame(); };
        w.screenshotRequest = [r, shotDir]() {
            std::filesystem::path file = r->takeScreenshotRequest();
            if (file.empty() || file.is_absolute() || shotDir.empty()) return file.string();
            return (std::filesystem::path(shotDir) / file).string();
        };
        if (!shotDir.empty()) {
            std::error_code ec;
            std::filesystem::create_directories(shotDir, ec);
            if (ec) std::fprintf(stderr, "getaway: cannot create the screenshot folder '%s': %s\n", shotDir.c_str(), ec.message().c_str());
        }
        // A full-screen ad closes by itself as it does headless, so that the script's frames
        // match a headless run's; `closead` closes it sooner.
        auto& ads = rt.service<engine::AdSdk>();
        if (!ads.options.autoCloseAfter) ads.options.autoCloseAfter = kScriptAdAutoClose;
    }

    std::ofstream traceOut;
    if (!openTraceFile(options.trace, traceOut)) return 2;

    // The loop's hooks name the frame that will see the input; the script waits up to the frame
    // before it, as the replay queues the input after that many frames.
    std::unique_ptr<Recorder> recorder;
    if (!options.record.empty()) {
        w.fixedTimestep = true;
        recorder = std::make_unique<Recorder>(engine::Vec2(float(w.width), float(w.height)), options.seed);
        Recorder* r = recorder.get();
        w.onPointerEvent = [r](long frame, const engine::PointerEvent& e) { r->pointer(frame - 1, e); };
        w.onText = [r](long frame, const std::string& text) { r->text(frame - 1, text); };
        w.onKey = [r](long frame, engine::Key key) { r->key(frame - 1, key); };
    }
    if (traceOut.is_open()) rt.trace().setFrameEnd([&traceOut]() { traceOut.flush(); });
    if (recorder || traceOut.is_open() || runner) {
        Recorder* r = recorder.get();
        Runner* play = runner.get();
        std::ofstream* out = traceOut.is_open() ? &traceOut : nullptr;
        // Going to the background happens between frames; the trace stamps it with the frames run.
        rt.trace().setSink([r, play, out](const engine::Json& rec) {
            if (out) *out << engine::toJsonText(rec) << '\n';
            if (play) play->observe(rec);
            if (!r) return;
            const auto kind = rec.find("kind");
            if (kind == rec.end()) return;
            if (*kind == "app_pause") r->appPause(rec["frame"].get<long>(), true);
            else if (*kind == "app_resume") r->appPause(rec["frame"].get<long>(), false);
        });
    }

    rt.loadSceneNow(firstScene);
    SceneTimer timer(rt, options.timings, options.untilScene);
    if (timer.active()) w.afterFrame = [&timer]() { return timer.afterFrame(); };
    // A timed opening (up to a scene) counts a frame as shown once it is drawn, as the floor
    // programs count theirs; a run left standing keeps the driver's own pace.
    w.finishFrames = options.timings && !options.untilScene.empty();
    int code = engine::runWindowed(rt, w);
    rt.trace().setSink(nullptr);
    rt.trace().setFrameEnd(nullptr);

    if (runner) {
        RunResult result = runner->result();
        // Ending at the scene asked for is the run's planned end, wherever the script was.
        if (!runner->finished() && !timer.stopped()) {
            result.exitCode = kExitFailed;
            result.message = options.script + ": the window closed at frame " + std::to_string(rt.time().frame) +
                             " before the script ended";
        }
        if (!result.message.empty()) std::fprintf(stderr, "%s\n", result.message.c_str());
        std::printf("script %s in scene '%s' after %ld frames\n", result.exitCode == 0 ? "passed" : "failed",
                    rt.sceneName().c_str(), long(rt.time().frame));
        if (result.exitCode != 0) code = result.exitCode;
    }

    if (recorder) {
        recorder->setScreen(rt.platform().screenSize());  // the drawable's size, kept by the headless platform
        const std::vector<std::string> keys = {SettingsKeys::kLevel,      SettingsKeys::kMode,
                                               SettingsKeys::kUsername,   SettingsKeys::kResultGdpr,
                                               SettingsKeys::kResultGdprSdk, SettingsKeys::kSessionsCount};
        std::string error;
        if (!recorder->save(options.record, long(rt.time().frame), Recorder::outcome(rt, keys), error)) {
            std::fprintf(stderr, "getaway: %s\n", error.c_str());
            if (code == 0) code = 1;
        } else {
            std::printf("recorded %zu input events over %ld frames to %s\n", recorder->eventCount(),
                        long(rt.time().frame), options.record.c_str());
        }
    }
    return code;
}

}  // namespace getaway::script
