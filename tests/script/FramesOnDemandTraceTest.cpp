// Leaving still frames undrawn changes nothing the game does: the shipped script, played with
// frames on demand (drawing on, still frames skipped), writes the trace of a run that draws
// nothing at all, record for record, and leaves the frames of its still screens undrawn.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/App.h"
#include "app/script/Runner.h"
#include "app/script/Script.h"
#include "engine/core/FrameDemand.h"
#include "engine/core/Runtime.h"
#include "engine/core/System.h"
#include "engine/services/AdSdk.h"

namespace fs = std::filesystem;

namespace {

struct Played {
    std::vector<std::string> trace;
    long frames = 0;
    long drawn = 0;
    int exitCode = -1;
};

/// Plays the script headless; with `onDemand`, as a window would: drawing on, still frames left out.
Played play(const std::string& script, bool onDemand) {
    const fs::path dir = fs::temp_directory_path() /
                         ("getaway_demand_trace_" + std::to_string(::getpid()) + (onDemand ? "_d" : "_h"));
    fs::remove_all(dir);
    getaway::Options options;
    options.dataDir = dir.string();
    options.seed = 42;
    options.script = script;
    engine::Runtime rt;
    rt.log().setEcho(false);
    getaway::setUpRuntime(rt, options);
    // A shown ad closes by itself as in a headless run (a drawn run would wait for a tap).
    auto& ads = rt.service<engine::AdSdk>();
    if (!ads.options.autoCloseAfter) ads.options.autoCloseAfter = 3.0;  // seconds, as headless

    getaway::script::Script parsed;
    getaway::script::ParseError error;
    EXPECT_TRUE(getaway::script::parseFile(script, parsed, error)) << error.text();
    getaway::script::Runner runner(rt, std::move(parsed));
    Played p;
    rt.trace().setSink([&](const engine::Json& rec) {
        runner.observe(rec);
        engine::Json r = rec;
        r.erase("drawn");  // a screenshot record says whether the run draws
        p.trace.push_back(r.dump());
    });
    rt.loadSceneNow(getaway::kFirstScene);
    rt.setRendering(onDemand);
    while (runner.beforeFrame()) {
        if (onDemand) p.drawn += engine::runFrameOnDemand(rt, engine::Time::kHeadlessFrame);
        else rt.frame(engine::Time::kHeadlessFrame);
        runner.takeScreenshotRequest();
    }
    rt.setRendering(false);
    rt.trace().setSink(nullptr);
    p.exitCode = runner.run().exitCode;
    p.frames = long(rt.time().frame);
    fs::remove_all(dir);
    return p;
}

}  // namespace

TEST(FramesOnDemandTrace, TheShippedScriptTracesTheSameWithStillFramesUndrawn) {
    for (const char* name : {"first_level_win.gscript"}) {
        SCOPED_TRACE(name);
        const std::string script = std::string(GETAWAY_ASSETS_DIR) + "/scripts/" + name;
        const Played every = play(script, false);
        const Played demand = play(script, true);
        ASSERT_EQ(every.exitCode, 0);
        ASSERT_EQ(demand.exitCode, 0);
        EXPECT_EQ(demand.frames, every.frames);
        ASSERT_EQ(demand.trace.size(), every.trace.size());
        for (size_t i = 0; i < every.trace.size(); ++i) ASSERT_EQ(demand.trace[i], every.trace[i]) << "record " << i;
        // The waits between taps on still screens leave frames undrawn (a level's guards keep
        // its frames drawn).
        EXPECT_LT(demand.drawn, demand.frames) << demand.drawn << " of " << demand.frames;
        EXPECT_GT(demand.drawn, 0);
    }
}
