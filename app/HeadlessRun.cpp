/*
 * Runs the game without a window, either driven by a script or for a number of frames. runHeadless
 * reads the script and opens the trace file, hooks both into the runtime's trace, and only then
 * loads the scene and steps it.
 */
#include "app/HeadlessRun.h"

#include <cstdio>
#include <fstream>
#include <memory>

#include "app/App.h"
#include "app/SceneTimer.h"
#include "app/script/Runner.h"
#include "app/script/Script.h"
#include "engine/core/FramePacer.h"
#include "engine/core/Runtime.h"

namespace getaway {

bool openTraceFile(const std::string& path, std::ofstream& out) {
    // The stream stays closed here, and runHeadless tells from is_open whether a trace was asked
    // for.
    if (path.empty()) return true;
    out.open(path, std::ios::trunc | std::ios::binary);
    if (out) return true;
    std::fprintf(stderr, "getaway: cannot write the trace '%s'\n", path.c_str());
    return false;
}

int runHeadless(engine::Runtime& rt, const Options& options, const std::string& firstScene) {
    // The script is read before anything runs, so that a typo costs no game time.
    std::unique_ptr<script::Runner> runner;
    if (!options.script.empty()) {
        script::Script parsed;
        script::ParseError error;
        if (!script::parseFile(options.script, parsed, error)) {
            std::fprintf(stderr, "%s\n", error.text().c_str());
            return script::kExitScriptError;
        }
        runner = std::make_unique<script::Runner>(rt, std::move(parsed));
    }

    std::ofstream traceOut;
    if (!openTraceFile(options.trace, traceOut)) return 2;
    // Flushing at this hook hands over what was traced so far, so a run that dies later does not
    // lose it in the stream's buffer.
    if (traceOut.is_open()) rt.trace().setFrameEnd([&traceOut]() { traceOut.flush(); });
    if (runner || traceOut.is_open()) {
        script::Runner* r = runner.get();
        std::ofstream* out = traceOut.is_open() ? &traceOut : nullptr;
        // Set before the scene is loaded, so that records made while loading reach the file and
        // the runner.
        rt.trace().setSink([r, out](const engine::Json& rec) {
            if (out) *out << engine::toJsonText(rec) << '\n';
            if (r) r->observe(rec);
        });
    }

    rt.loadSceneNow(firstScene);
    int code = 0;
    if (runner) {
        const script::RunResult result = runner->run();
        if (!result.message.empty()) std::fprintf(stderr, "%s\n", result.message.c_str());
        code = result.exitCode;
        std::printf("script %s in scene '%s' after %ld frames\n", code == 0 ? "passed" : "failed",
                    rt.sceneName().c_str(), long(rt.time().frame));
    } else {
        // Waiting for a scene gets a minute by default before the run gives up on it.
        const double defaultSeconds = options.untilScene.empty() ? 10.0 : 60.0;
        long frames = options.frames;
        // --frames wins over --seconds. Adding 0.5 rounds to the nearest frame: 2.5 * 60 + 0.5 =
        // 150.5 gives 150.
        if (frames < 0) frames = long((options.seconds >= 0 ? options.seconds : defaultSeconds) * 60.0 + 0.5);
        SceneTimer timer(rt, options.timings, options.untilScene);
        engine::FramePacer pacer;
        for (long i = 0; i < frames && !rt.quitRequested(); ++i) {
            // Without --realtime the step is the same for each frame, however long the frame took
            // to compute.
            rt.frame(options.realtime ? pacer.beginFrame() : engine::Time::kHeadlessFrame);
            if (!timer.afterFrame()) break;
            if (options.realtime) pacer.endFrame(rt.time().targetFrameRate);
        }
        std::printf("headless run ended in scene '%s' after %ld frames\n", rt.sceneName().c_str(), long(rt.time().frame));
    }
    // Both hooks point at locals of this function while the runtime lives on in the caller, so
    // they must be taken off before returning.
    rt.trace().setSink(nullptr);
    rt.trace().setFrameEnd(nullptr);
    return code;
}

}  // namespace getaway
