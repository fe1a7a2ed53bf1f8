/*
 * Gives each UI test its own runtime, with a scene built on request and input queued by hand. The
 * constructor installs the UI, registers Recorder so that scenes can name it and its handlers, and
 * looks up the UiSystem. A test then calls build() before it asks for objects by name. The pointer
 * helpers put events in the queue, where they wait until a frame runs.
 */
#pragma once
// A headless runtime with the UI installed, scenes built from inline JSON, and the trace's
// error lines collected.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/HierarchyBuilder.h"
#include "engine/core/Runtime.h"
#include "engine/ui/UiModule.h"
#include "engine/ui/UiSystem.h"

namespace uitest {

/// A component whose handlers count the taps that reach them.
class Recorder : public engine::Component {
public:
    int okies = 0, closes = 0;
    void TouchOkie() { ++okies; }
    void TouchClose() { ++closes; }
};

class UiFixture : public ::testing::Test {
protected:
    UiFixture() {
        engine::installUi(rt);
        rt.registry().add<Recorder>("Recorder");
        rt.registry().handler<Recorder>("Recorder", "TouchOkie", &Recorder::TouchOkie);
        rt.registry().handler<Recorder>("Recorder", "TouchClose", &Recorder::TouchClose);
        rt.log().setEcho(false);
        rt.trace().setSink([this](const engine::Json& r) {
            if (r["kind"] == "error") errors.push_back(r["line"].get<std::string>());
        });
        ui = rt.system<engine::UiSystem>();
    }

    /// Builds the objects of a scene description ({"objects": [...], "templates": {...}}).
    void build(const std::string& json) {
        // Kept in a member, since the load context is given a pointer to the templates inside it.
        scene = engine::Json::parse(json);
        const engine::Json& objs = scene["objects"];
        engine::LoadContext ctx(rt, "test scene", scene.contains("templates") ? &scene["templates"] : nullptr);
        for (const engine::Json& o : objs) engine::buildObject(ctx, o, nullptr);
        // Fixups wait until the scene's objects have been built, and are resolved before the first
        // of them is awakened.
        ctx.resolveFixups();
        for (engine::Object* r : ctx.roots) rt.awakeTree(r);
        rt.runFrames(1);  // start steps
    }

    // Also finds inactive objects, so one that a test has hidden can still be reached by name.
    engine::Object& obj(const std::string& name) {
        engine::Object* o = rt.findIncludingInactive(name);
        EXPECT_NE(o, nullptr) << name;
        return *o;
    }

    void press(engine::Vec2 p) { rt.input().queue({engine::PointerEvent::Kind::Press, p}); }
    void move(engine::Vec2 p) { rt.input().queue({engine::PointerEvent::Kind::Move, p}); }
    void release(engine::Vec2 p) { rt.input().queue({engine::PointerEvent::Kind::Release, p}); }

    bool anyErrorContains(const std::string& part) const {
        for (const auto& e : errors)
            if (e.find(part) != std::string::npos) return true;
        return false;
    }

    engine::Runtime rt;
    engine::UiSystem* ui = nullptr;
    engine::Json scene;
    std::vector<std::string> errors;
};

}  // namespace uitest
