// Scene switches, kept objects, background loads and data-file diagnostics.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "Probe.h"
#include "engine/core/HierarchyBuilder.h"
#include "engine/core/Runtime.h"

using namespace engine;
namespace fs = std::filesystem;

// Gives each test a runtime over its own temporary assets folder with two scenes, A and B. Probe
// steps go to journal, and the trace's error lines go to errors_, where the tests look for
// diagnostics.
class Scenes : public ::testing::Test {
protected:
    void SetUp() override {
        gJournal = &journal;
        // The scene data names its components by this string, so the type must be registered
        // before a scene that uses it is loaded.
        rt.registry().add<Probe>("Probe");
        dir = fs::temp_directory_path() / ("getaway-scenes-" + std::to_string(::getpid()));
        fs::create_directories(dir / "scenes");
        rt.setAssetsDir(dir.string());
        write("scenes/a.json", R"({"name": "A", "objects": [
            {"name": "Keeper", "components": [{"type": "Probe"}]},
            {"name": "Local", "components": [{"type": "Probe"}]}]})");
        write("scenes/b.json", R"({"name": "B", "objects": [{"name": "InB", "components": [{"type": "Probe"}]}]})");
        // The files must be written before this call, because each scene is registered under the
        // name found inside its file.
        rt.scenes().addFolder(rt, "scenes");
        rt.trace().setSink([this](const Json& r) {
            if (r["kind"] == "error") errors_.push_back(r["line"].get<std::string>());
        });
    }
    void TearDown() override {
        // Cleared before the fixture's members are destroyed, so steps sent while rt shuts down do
        // not reach a journal that is going away.
        gJournal = nullptr;
        fs::remove_all(dir);
    }
    // Writes a file at a path relative to the assets folder, making parent folders as needed and
    // replacing what the file held.
    void write(const std::string& rel, const std::string& text) {
        fs::create_directories((dir / rel).parent_path());
        std::ofstream(dir / rel) << text;
    }
    Journal journal;
    Runtime rt;
    fs::path dir;
    std::vector<std::string> errors_;
};

TEST_F(Scenes, SwitchHappensAtTheEndOfTheFrameAndKeepsOnlyKeptObjects) {
    rt.loadSceneNow("A");
    rt.keepAcrossScenes(rt.find("Keeper"));
    rt.runFrames(1);
    rt.loadScene("B");
    EXPECT_EQ(rt.sceneName(), "A");  // still the old scene until the frame ends
    EXPECT_NE(rt.find("Local"), nullptr);
    rt.runFrames(1);
    EXPECT_EQ(rt.sceneName(), "B");
    EXPECT_EQ(rt.find("Local"), nullptr);
    EXPECT_NE(rt.find("Keeper"), nullptr);
    EXPECT_NE(rt.find("InB"), nullptr);
    EXPECT_TRUE(journal.has("destroy Local"));
    EXPECT_FALSE(journal.has("destroy Keeper"));
    // The two roots are Keeper, carried over from A, and InB, built from B.
    EXPECT_EQ(rt.roots().size(), 2u);
}

TEST_F(Scenes, UnknownSceneIsReportedAndNothingChanges) {
    rt.loadSceneNow("A");
    rt.loadScene("Nowhere");
    rt.runFrames(1);
    EXPECT_EQ(rt.sceneName(), "A");
    // Stops the test when nothing was reported, since back() on an empty vector is undefined.
    ASSERT_FALSE(errors_.empty());
    EXPECT_NE(errors_.back().find("Nowhere"), std::string::npos);
}

TEST_F(Scenes, BackgroundLoadHoldsAtNineTenthsUntilActivationIsAllowed) {
    rt.loadSceneNow("A");
    auto load = rt.loadSceneAsync("B");
    // Must be set before a frame runs: with no minimum load time the load is ready at once and
    // would replace A at the end of the next frame.
    load->allowSceneActivation = false;
    float last = -1;
    for (int i = 0; i < 20; ++i) {
        rt.runFrames(1);
        // Progress may stand still but not fall. last starts at -1, so a first reading of 0 passes
        // too.
        EXPECT_GE(load->progress(), last);
        last = load->progress();
        EXPECT_LE(load->progress(), 0.9f);
        EXPECT_EQ(rt.sceneName(), "A");
    }
    EXPECT_FLOAT_EQ(load->progress(), 0.9f);
    EXPECT_FALSE(load->isDone());
    load->allowSceneActivation = true;
    rt.runFrames(1);
    EXPECT_EQ(rt.sceneName(), "B");
    EXPECT_TRUE(load->isDone());
    EXPECT_FLOAT_EQ(load->progress(), 1.0f);
}

TEST_F(Scenes, ALoadReadyAtItsFirstCheckReplacesTheSceneAtTheEndOfThatFrame) {
    rt.loadSceneNow("A");
    auto load = rt.loadSceneAsync("B");
    load->allowSceneActivation = false;
    EXPECT_FLOAT_EQ(load->progress(), 0.9f);  // the file is read when the load begins
    load->allowSceneActivation = true;
    rt.runFrames(1);
    EXPECT_EQ(rt.sceneName(), "B");
    EXPECT_TRUE(load->isDone());
}

TEST_F(Scenes, AMinimumLoadTimeClimbsToNineTenthsAndHoldsThere) {
    // Spreads the load over four frames. The loop below reads progress before it runs each frame,
    // so seen[0] is taken after no frames and seen[4] after four, when the climb is over; seen[5]
    // shows that it holds.
    rt.setBackgroundLoadFrames(4);
    rt.loadSceneNow("A");
    auto load = rt.loadSceneAsync("B");
    load->allowSceneActivation = false;
    std::vector<float> seen;
    for (int i = 0; i < 6; ++i) {
        seen.push_back(load->progress());
        rt.runFrames(1);
    }
    EXPECT_EQ(seen[0], 0.0f);
    for (int i = 1; i < 4; ++i) EXPECT_GT(seen[size_t(i)], seen[size_t(i) - 1]);
    EXPECT_LT(seen[3], 0.9f);
    EXPECT_EQ(seen[4], 0.9f);  // exactly: loaders compare against it
    EXPECT_EQ(seen[5], 0.9f);
    EXPECT_EQ(rt.sceneName(), "A");
}

TEST_F(Scenes, AFolderRegistersWhatReadsAsAScene) {
    // Each file's scene name, or none: the name must be the top-level string "name" of a file
    // that is valid JSON all through.
    const std::vector<std::pair<std::string, std::string>> files = {
        {"scenes/c1.json", R"({"objects": [{"name": "Inner"}], "name": "Late", "size": [1.5, -2e3]})"},
        {"scenes/c2.json", R"({"name": "Cut", "objects": [)"},
        {"scenes/c3.json", R"([{"name": "InArray"}])"},
        {"scenes/c4.json", R"({"name": 7, "objects": [{"name": "Nested"}]})"},
        {"scenes/c5.json", R"("Bare")"},
        {"scenes/c6.json", R"({"objects": {"name": "Deep"}})"},
    };
    // In c1 the scene's name comes after a nested one, so "Late" must win over "Inner". c2 is cut
    // short, c3 is an array, c5 is a bare string, c4 has a number for its name, and c6 has a name
    // only in a nested object.
    for (const auto& [file, text] : files) write(file, text);
    // A and B come from the files that SetUp wrote; of the six files here only c1 adds a name.
    EXPECT_EQ(SceneRegistry::namesInFolder((dir / "scenes").string()),
              (std::vector<std::string>{"A", "B", "Late"}));
    errors_.clear();
    // A and B were registered in SetUp and are counted again, so with Late the result is 3, while
    // c2 to c6 give the five errors.
    EXPECT_EQ(rt.scenes().addFolder(rt, "scenes"), 3);
    EXPECT_EQ(errors_.size(), 5u);  // each file that is not a scene, named once
}

TEST_F(Scenes, BrokenDataFilesNameTheFileObjectAndField) {
    // One object with three separate mistakes: a position of two numbers, an unknown component
    // type and a number for a text field. Each must be reported, so one mistake must not hide the
    // next.
    write("scenes/bad.json", R"({"name": "Bad", "objects": [
        {"name": "Thing", "position": [1, 2], "components": [{"type": "Nope"}, {"type": "Probe", "label": 5}]}]})");
    write("levels/broken.json", "{ this is not json");
    rt.scenes().addFile("Bad", "scenes/bad.json");
    rt.loadSceneNow("Bad");
    ASSERT_GE(errors_.size(), 3u);
    // Both fragments must stand in the same line, so a diagnostic that names the field but not its
    // file or object does not count.
    auto mentions = [&](const std::string& a, const std::string& b) {
        for (auto& e : errors_)
            if (e.find(a) != std::string::npos && e.find(b) != std::string::npos) return true;
        return false;
    };
    EXPECT_TRUE(mentions("scenes/bad.json", "'position'"));
    EXPECT_TRUE(mentions("Thing", "unknown component type 'Nope'"));
    EXPECT_TRUE(mentions("Thing", "field 'label'"));
    EXPECT_NE(rt.find("Thing"), nullptr);  // the rest of the object still loads
    // Text that is not JSON gives a null template and an error line, so a caller must check the
    // result before using it.
    EXPECT_EQ(rt.loadTemplate("levels/broken.json"), nullptr);
    EXPECT_TRUE(mentions("levels/broken.json", "not valid JSON"));
}

TEST_F(Scenes, ObjectReferencesResolveWithinTheFile) {
    // Reads one reference of each kind: target is given as a path, "Box/Lid", and probe as the
    // name of the object that carries the component.
    struct Linker : Component {
        ObjectHandle target;
        Handle<Probe> probe;
        void load(FieldReader& f) override {
            f.readObject("target", target);
            f.readComponent("probe", probe);
        }
    };
    rt.registry().add<Linker>("Linker");
    // L is listed ahead of Box and P, so its references point at objects that come later in the
    // file and cannot be resolved in one pass from the top.
    write("scenes/c.json", R"({"name": "C", "objects": [
        {"name": "L", "components": [{"type": "Linker", "target": "Box/Lid", "probe": "P"}]},
        {"name": "Box", "children": [{"name": "Lid"}]},
        {"name": "P", "components": [{"type": "Probe"}]}]})");
    rt.scenes().addFile("C", "scenes/c.json");
    rt.loadSceneNow("C");
    auto* l = rt.find("L")->getComponent<Linker>();
    ASSERT_TRUE(l->target);
    EXPECT_EQ(l->target->name(), "Lid");
    EXPECT_TRUE(l->probe);
    EXPECT_TRUE(errors_.empty());
}

TEST_F(Scenes, HostileDataFilesAreReportedAndNeverCrashOrStallTheLoad) {
    auto nested = [](int depth) {
        // Builds the text from the inside out, wrapping the last result in a new parent: nested(3)
        // gives Deep2 holding Deep1 holding Deep0.
        std::string s = R"({"name": "Deep0"})";
        for (int i = 1; i < depth; ++i) s = R"({"name": "Deep)" + std::to_string(i) + R"(", "children": [)" + s + "]}";
        return s;
    };
    // Joins the objects with commas but adds no brackets, because the scene text below puts the
    // list inside its own.
    auto many = [](int count) {
        std::string s;
        for (int i = 0; i < count; ++i) s += std::string(i ? "," : "") + R"({"name": "Crowd"})";
        return s;
    };
    // objects and templates are pasted unchanged into the scene's JSON text, so a case can also
    // break the syntax of the whole file. diagnostic is a fragment that at least one error line
    // must contain.
    struct Case {
        const char* what;
        std::string objects;  // the scene's object list
        std::string templates;
        const char* diagnostic;
    };
    // The first two cases fail at different stages: 1e400 overflows a double, so the whole file is
    // refused as JSON, while 1e300 fits a double but not a float, so the file parses and the field
    // is reported.
    const std::vector<Case> cases = {
        {"a number no double can hold", R"({"name": "Far", "position": [1e400, 0, 0]})", "{}", "not valid JSON"},
        {"a float field out of a float's range", R"({"name": "Far", "position": [1e300, 0, 0]})", "{}",
         "'position'"},
        {"an integer past 32 bits", R"({"name": "L", "layer": 99999999999})", "{}", "'layer'"},
        {"a layer past the last", R"({"name": "L", "layer": 40})", "{}", "'layer'"},
        {"a name that is not a string", R"({"name": 12})", "{}", "'name'"},
        {"a text field given a huge number", R"({"name": "P", "components": [{"type": "Probe", "label": 1e308}]})",
         "{}", "'label'"},
        {"a template that includes itself", R"({"template": "#loop"})",
         R"({"loop": {"name": "Loop", "children": [{"template": "#loop"}]}})", "includes itself"},
        {"two templates that include each other", R"({"template": "#ping"})",
         R"({"ping": {"name": "Ping", "children": [{"template": "#pong"}]},
             "pong": {"name": "Pong", "children": [{"template": "#ping"}]}})",
         "includes itself"},
        {"children nested past any sane depth", nested(200), "{}", "nested more than"},
        {"more objects than a load may make", many(LoadContext::kMaxObjects + 500), "{}", "objects; none of it is built"},
        {"arrays nested 100,000 deep", R"({"name": "D", "deep": )" + std::string(100000, '[') + std::string(100000, ']') + "}",
         "{}", "nested more than 160 deep"},
        {"a field given twice", R"({"name": "Twice", "tag": "a", "tag": "b"})", "{}", "objects[0]: field 'tag' is given twice"},
        {"a template path out of the assets folder", R"({"template": "../../etc/passwd"})", "{}",
         "must be a path inside the assets folder, without '..'"},
        {"a template path that is a device", R"({"template": "/dev/zero"})", "{}", "must be a path inside the assets folder"},
        {"a template that is a folder", R"({"template": "scenes"})", "{}", "is a directory, not a file"},
        {"a template named by a number", R"({"template": 5})", "{}", "field 'template': must name a template"},
        {"a name that is not a string on a template reference", R"({"template": "#t", "name": {}})",
         R"({"t": {"name": "T"}})", "object '#t': field 'name' must be a string"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this, a diagnostic left from an earlier case could satisfy this one, and the
        // limit on the number of errors would count them all.
        errors_.clear();
        // Each case gets a scene name and file of its own, starting with Hostile1 in
        // scenes/hostile1.json, so no case loads the scene of another.
        const std::string scene = "Hostile" + std::to_string(++n), file = "scenes/hostile" + std::to_string(n) + ".json";
        write(file, R"({"name": ")" + scene + R"(", "templates": )" + c.templates + R"(, "objects": [)" + c.objects + "]}");
        rt.scenes().addFile(scene, file);
        rt.loadSceneNow(scene);
        // A frame is run even after a refused load, to show that the runtime still steps with
        // whatever was built.
        rt.runFrames(1);
        bool named = false;
        for (const std::string& e : errors_) named = named || e.find(c.diagnostic) != std::string::npos;
        EXPECT_TRUE(named) << "no diagnostic with '" << c.diagnostic << "'; first: "
                           << (errors_.empty() ? "(none)" : errors_.front());
        EXPECT_LE(errors_.size(), 3u) << "one fault should give one diagnostic, not a flood";
        // Holds as well for the case that asks for 500 objects more than the limit.
        EXPECT_LE(rt.roots().size(), size_t(LoadContext::kMaxObjects));
    }
}

TEST_F(Scenes, ASceneDeclaresItsBackgroundAndAMistakeInItIsNamed) {
    write("scenes/navy.json", R"({"name": "Navy", "background": "#1d2b53", "objects": []})");
    write("scenes/odd.json", R"({"name": "Odd", "background": "navy", "objects": []})");
    rt.scenes().addFile("Navy", "scenes/navy.json");
    rt.scenes().addFile("Odd", "scenes/odd.json");
    Color c(0.0f);
    rt.loadSceneNow("Navy");
    ASSERT_TRUE(rt.sceneBackground(c));
    // The first pair of hex digits is red and the last is blue: 0x1d is 29, so red is about 0.114,
    // and 0x53 is 83, so blue is about 0.325.
    EXPECT_NEAR(c.r, 0x1d / 255.0f, 1e-4f);
    EXPECT_NEAR(c.b, 0x53 / 255.0f, 1e-4f);
    rt.loadSceneNow("Odd");
    EXPECT_FALSE(rt.sceneBackground(c)) << "a colour that does not parse is no background";
    bool named = false;
    // One line must name both the file and the field, so that the mistake can be found from the
    // report alone.
    for (const auto& e : errors_) named |= e.find("scenes/odd.json") != std::string::npos && e.find("'background'") != std::string::npos;
    EXPECT_TRUE(named);
    rt.loadSceneNow("A");
    EXPECT_FALSE(rt.sceneBackground(c)) << "the next scene starts with none";
}

// Reads each file in the scenes folder as a template and looks at its top-level data, without
// loading it as a scene. It checks that the field is there, not that its colour parses.
TEST(ShippedScenes, EveryShippedSceneDeclaresItsBackground) {
    Runtime rt;
    rt.log().setEcho(false);
    rt.setAssetsDir(GETAWAY_ASSETS_DIR);
    for (const auto& entry : fs::directory_iterator(fs::path(GETAWAY_ASSETS_DIR) / "scenes")) {
        const TemplateRef t = rt.loadTemplate("scenes/" + entry.path().filename().string());
        // Must stop the test on null, because the next check reads through t.
        ASSERT_NE(t, nullptr) << entry.path();
        EXPECT_TRUE(t->object.contains("background")) << entry.path().filename() << " falls back to the renderer's clear colour";
    }
}
