/*
 * Plays a script against a real engine runtime inside the test process and keeps what came of it
 * for the test to check. SetUp() builds a runtime over scene files written to a temporary folder;
 * run() then parses the script, ties the trace to a Runner and plays from the scene "First". A
 * test can read the outcome from the returned result, from `trace`, from the runtime's settings
 * and from gPointerLog. That log is global and outlives a test, so SetUp() has to empty it.
 */
#pragma once
// A small two-scene world for the script tests: a camera, a button, a text field, texts, an
// object that starts inactive, and a probe that writes down the pointer as gameplay sees it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/script/Runner.h"
#include "app/script/Script.h"
#include "engine/core/Component.h"
#include "engine/core/FieldReader.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/graphics/GraphicsModule.h"
#include "engine/ui/UiModule.h"

inline std::vector<std::string> gPointerLog;

class ScriptProbe : public engine::Component {
public:
    std::string next;
    // Seconds in the scene before update() loads `next`; a negative value, the default, means the
    // probe stays where it is.
    float after = -1.0f;

    void load(engine::FieldReader& f) override {
        f.read("next", next);
        f.read("after", after);
    }
    void start() override {
        runtime().trace().emit("appevents", {{"call", "logEvent"},
                                             {"name", "LevelStart"},
                                             {"value", nullptr},
                                             {"parameters", {{"Level", 1}}}});
        runtime().platform().openUrl("https://example.org/rate");
    }
    void update() override {
        engine::Runtime& rt = runtime();
        const engine::Input& in = rt.input();
        // Writes one line such as "12 began 270.000000 480.000000": std::to_string gives a float
        // six decimals, so expected lines must have them too.
        const auto at = [&](const char* what) {
            gPointerLog.push_back(std::to_string(rt.time().frame) + " " + what + " " +
                                  std::to_string(in.pointerPosition().x) + " " + std::to_string(in.pointerPosition().y));
        };
        if (in.pointerBegan()) at("began");
        else if (in.pointerHeld()) at("held");
        // Tested apart from the two above, so a press that begins and ends within one frame logs
        // both "began" and "ended".
        if (in.pointerEnded()) at("ended");
        if (after >= 0.0f && !switched_ && rt.time().timeSinceSceneLoad() >= after) {
            // Set before the load is asked for, so a probe that is still updated afterwards does
            // not ask for the scene again.
            switched_ = true;
            rt.loadScene(next);
        }
    }
    void onApplicationPause(bool paused) override { runtime().settings().setString("Paused", paused ? "yes" : "no"); }
    void Go() { runtime().settings().setInt("Taps", runtime().settings().getInt("Taps") + 1); }

private:
    bool switched_ = false;
};

// The button's onClick finds its method by the strings "ScriptProbe" and "Go", which must match
// the names registered in makeRuntime(). The probe leaves for "Second" after 1.0 s, so a script
// that needs this scene has to be done with it by then.
inline const char* kFirstSceneJson = R"({
  "name": "First",
  "objects": [
    {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10], "components": [{"type": "Camera"}]},
    {"name": "Probe", "components": [{"type": "ScriptProbe", "next": "Second", "after": 1.0}]},
    {"name": "Title", "components": [{"type": "Text", "text": "Hello"}]},
    {"name": "Hidden", "active": false},
    {"name": "Marker", "position": [1, 0, 0]},
    {"name": "UI", "components": [{"type": "Canvas"}], "children": [
      {"name": "GoButton", "components": [
        {"type": "UiRect", "position": [0, 500], "size": [300, 150]},
        {"type": "Button", "onClick": [{"target": "Probe", "component": "ScriptProbe", "handler": "Go"}]}]},
      {"name": "NameInput", "components": [
        {"type": "UiRect", "position": [0, -500], "size": [600, 150]},
        {"type": "TextInput"}]}
    ]}
  ]
})";

inline const char* kSecondSceneJson = R"({
  "name": "Second",
  "objects": [{"name": "Done", "components": [{"type": "Text", "text": "Done"}]}]
})";

class ScriptWorld : public ::testing::Test {
protected:
    static std::string assetsDir() {
        // A static's initializer runs once, so the scene files are written once per process; the
        // process id keeps test processes running side by side out of each other's folder.
        static const std::string dir = [] {
            namespace fs = std::filesystem;
            const fs::path d = fs::temp_directory_path() / ("getaway_script_world_" + std::to_string(::getpid()));
            fs::create_directories(d / "scenes");
            std::ofstream(d / "scenes" / "first.json") << kFirstSceneJson;
            std::ofstream(d / "scenes" / "second.json") << kSecondSceneJson;
            return d.string();
        }();
        return dir;
    }

    /// A fresh runtime in the first scene, with the trace going to `records`.
    std::unique_ptr<engine::Runtime> makeRuntime() {
        auto rt = std::make_unique<engine::Runtime>();
        rt->setAssetsDir(assetsDir());
        rt->log().setEcho(false);
        engine::installGraphics(*rt);
        engine::installUi(*rt);
        rt->registry().add<ScriptProbe>("ScriptProbe");
        rt->registry().handler<ScriptProbe>("ScriptProbe", "Go", &ScriptProbe::Go);
        rt->scenes().addFolder(*rt, "scenes");
        return rt;
    }

    void SetUp() override {
        gPointerLog.clear();
        trace.clear();
        // The runner was built on a reference to the runtime, so it goes first. The members are
        // declared in the order that gives the same result at destruction.
        runner.reset();
        rt.reset();
        rt = makeRuntime();
    }

    /// Parses `text` (failing the test on a syntax error), starts the first scene and runs it.
    getaway::script::RunResult run(const std::string& text) {
        getaway::script::Script s;
        getaway::script::ParseError e;
        if (!getaway::script::parse(text, "t.gscript", s, e)) {
            ADD_FAILURE() << e.text();
            return {};
        }
        runner = std::make_unique<getaway::script::Runner>(*rt, std::move(s));
        getaway::script::Runner* r = runner.get();
        // The sink is in place before the first scene loads, so records written during that load
        // reach both the runner and `trace`.
        rt->trace().setSink([this, r](const engine::Json& rec) {
            r->observe(rec);
            trace += rec.dump() + "\n";
        });
        rt->loadSceneNow("First");
        getaway::script::RunResult result = runner->run();
        // The sink holds a bare pointer to the runner; taking it off here keeps later records from
        // reaching a runner that the next run() has replaced.
        rt->trace().setSink(nullptr);
        return result;
    }

    std::unique_ptr<engine::Runtime> rt;
    std::unique_ptr<getaway::script::Runner> runner;
    std::string trace;
};
