#include "app/HeadlessRun.h"

#include <cstdio>
#include <fstream>

#include "app/App.h"
#include "engine/core/Runtime.h"

namespace getaway {

int runHeadless(engine::Runtime& rt, const Options& options, const std::string& firstScene) {
    std::ofstream traceOut;
    if (!options.trace.empty()) {
        traceOut.open(options.trace, std::ios::trunc);
        if (!traceOut) {
            std::fprintf(stderr, "getaway: cannot write the trace '%s'\n", options.trace.c_str());
            return 2;
        }
        rt.trace().setSink([&traceOut](const engine::Json& rec) { traceOut << rec.dump() << '\n'; });
    }
    rt.loadSceneNow(firstScene);
    long frames = options.frames;
    if (frames < 0) frames = long((options.seconds >= 0 ? options.seconds : 10.0) * 60.0 + 0.5);
    for (long i = 0; i < frames && !rt.quitRequested(); ++i) rt.frame(engine::Time::kHeadlessFrame);
    std::printf("headless run ended in scene '%s' after %ld frames\n", rt.sceneName().c_str(), long(rt.time().frame));
    rt.trace().setSink(nullptr);
    return 0;
}

}  // namespace getaway
