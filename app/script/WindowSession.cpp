#include "app/script/WindowSession.h"

#include <cstdio>
#include <fstream>
#include <memory>
#include <vector>

#include "app/App.h"
#include "app/script/Recorder.h"
#include "engine/core/Runtime.h"
#include "game/progress/SettingsKeys.h"

namespace getaway::script {

int runWindowSession(engine::Runtime& rt, engine::WindowOptions w, const Options& options,
                     const std::string& firstScene) {
    std::ofstream traceOut;
    if (!options.trace.empty()) {
        traceOut.open(options.trace, std::ios::trunc | std::ios::binary);
        if (!traceOut) {
            std::fprintf(stderr, "getaway: cannot write the trace '%s'\n", options.trace.c_str());
            return 2;
        }
    }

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
    if (recorder || traceOut.is_open()) {
        Recorder* r = recorder.get();
        std::ofstream* out = traceOut.is_open() ? &traceOut : nullptr;
        // Going to the background happens between frames; the trace stamps it with the frames run.
        rt.trace().setSink([r, out](const engine::Json& rec) {
            if (out) *out << rec.dump() << '\n';
            if (!r) return;
            const auto kind = rec.find("kind");
            if (kind == rec.end()) return;
            if (*kind == "app_pause") r->appPause(rec["frame"].get<long>(), true);
            else if (*kind == "app_resume") r->appPause(rec["frame"].get<long>(), false);
        });
    }

    rt.loadSceneNow(firstScene);
    int code = engine::runWindowed(rt, w);
    rt.trace().setSink(nullptr);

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
