// Running scripts: every assertion kind, failing with its line; input through the real path.
#include <gtest/gtest.h>

#include "Fixture.h"
#include "engine/graphics/Camera.h"
#include "engine/ui/UiSystem.h"

using getaway::script::kExitFailed;
using getaway::script::kExitPassed;

// Runs short scripts against the fixture's small world and checks exit code, failing line,
// message, frame count and what the input did to the game. Most of the work goes through run(),
// while gPointerLog shows which presses reached gameplay and trace holds the records as text.
// State carries over within a test, so one that plays a second script calls SetUp() first to start
// from a new world. One test steps a Runner by hand instead and must match run() frame for frame.
TEST_F(ScriptWorld, EveryConditionHoldsOnTheLiveGame) {
    const auto r = run(R"(
expect scene First
wait 1 frame  # start steps run in the first frame
expect text Title "Hello"
expect active Title
expect inactive Hidden
expect event LevelStart Level=1
expect event LevelStart
expect trace scene scene=First
expect trace open_url url="https://example.org/rate"
tap GoButton
expect setting Taps 1
tap UI/GoButton
expect setting Taps 2
expect active UI/NameInput
pause
expect setting Paused "yes"
expect trace app_pause
resume
expect setting Paused no
wait until scene Second timeout 2 s
expect text Done "Done"
)");
    EXPECT_EQ(r.exitCode, kExitPassed) << r.message;
    EXPECT_EQ(r.message, "");
}

// Runs each failing command in a world of its own and checks the exit code, the line and the
// wording of the message.
TEST_F(ScriptWorld, EveryFailedAssertionNamesItsLine) {
    struct Case {
        const char* failing;  ///< the command on line 3
        // Only the start of the message has to match, so an entry may stop before a part that
        // varies, as the open_url one does.
        const char* message;
    } cases[] = {
        {"expect scene Second", "t.gscript:3: expected scene 'Second' but the live scene is 'First'"},
        {"expect text Title \"Bye\"", "t.gscript:3: expected text \"Bye\" in 'Title' but it reads \"Hello\""},
        {"expect text Nobody \"x\"", "t.gscript:3: expected text \"x\" in 'Nobody' but there is no object named 'Nobody'"},
        {"expect text Probe \"x\"", "t.gscript:3: expected text \"x\" in 'Probe' but 'Probe' has no Text or TextInput"},
        {"expect setting Taps 2", "t.gscript:3: expected setting 'Taps' = 2 but it is 1"},
        {"expect setting Taps \"1\"", "t.gscript:3: expected setting 'Taps' = \"1\" but it holds the number 1"},
        {"expect setting Missing 0", "t.gscript:3: expected setting 'Missing' = 0 but it is not set"},
        {"expect event LevelStart Level=2",
         "t.gscript:3: expected event 'LevelStart' Level=2 but no 'LevelStart' event matches; seen: LevelStart Level=1"},
        {"expect event LevelComplete", "t.gscript:3: expected event 'LevelComplete' but no 'LevelComplete' event was logged (events seen: LevelStart)"},
        {"expect trace share", "t.gscript:3: expected trace record 'share' but the trace holds no 'share' record"},
        {"expect trace open_url url=x",
         "t.gscript:3: expected trace record 'open_url' url=\"x\" but none of the 1 'open_url' records matches (the last: "},
        {"expect active Hidden", "t.gscript:3: expected 'Hidden' active but it is inactive"},
        {"expect active Ghost", "t.gscript:3: expected 'Ghost' active but there is no object named 'Ghost'"},
        {"expect inactive Title", "t.gscript:3: expected 'Title' inactive but it is active"},
        {"wait until scene Third timeout 0.5 s",
         "t.gscript:3: timed out after 0.5 s waiting until scene 'Third': the live scene is 'First'"},
        {"wait until active Hidden timeout 10 frames",
         "t.gscript:3: timed out after 10 frames waiting until 'Hidden' active: it is inactive"},
        {"tap Hidden", "t.gscript:3: cannot tap 'Hidden': it is inactive"},
        {"tap Ghost", "t.gscript:3: cannot tap 'Ghost': there is no object of that name"},
    };
    for (const Case& c : cases) {
        // Without a new world the taps would add up, and the cases that expect Taps to be 1 would
        // read 2 or more.
        SetUp();
        const auto r = run(std::string("tap GoButton\n# line 2\n") + c.failing + "\nexpect scene Never\n");
        EXPECT_EQ(r.exitCode, kExitFailed) << c.failing;
        EXPECT_EQ(r.line, 3) << c.failing;
        // rfind with position 0 can match only at the very start, which makes this a prefix test.
        EXPECT_EQ(r.message.rfind(c.message, 0), 0u) << "command: " << c.failing << "\n  got: " << r.message;
    }
}

TEST_F(ScriptWorld, TimedOutWaitRunsExactlyItsFrames) {
    const auto r = run("wait until scene Third timeout 30 frames\n");
    EXPECT_EQ(r.exitCode, kExitFailed);
    // The timeout is exact: 30 frames run, with no extra one to notice that time is up.
    EXPECT_EQ(rt->time().frame, 30);
    SetUp();
    EXPECT_EQ(run("wait 0.5 s\nwait 3 frames\n").exitCode, kExitPassed);
    // Half a second is 30 headless frames, and the 3 counted frames bring it to 33.
    EXPECT_EQ(rt->time().frame, 33);
}

TEST_F(ScriptWorld, TypedTextReachesTheFocusedField) {
    // Backspace turns "Alice" into "Alic" and "e!" makes it "Alice!", so the result depends on
    // text and keys arriving in order. The wait gives the field a frame to take them before the
    // expect reads it.
    const auto r = run(R"(
tap NameInput
type "Alice"
key backspace
type "e!"
wait 1 frame
expect text NameInput "Alice!"
)");
    EXPECT_EQ(r.exitCode, kExitPassed) << r.message;
}

TEST_F(ScriptWorld, ScreenAndWorldPointsReachGameplayAsPixels) {
    // Each wait runs one frame, so every pointer step gets its own number in the log. The world
    // origin projects to pixel 270, 480, and gameplay sees it in the same form as a point given in
    // pixels.
    const auto r = run(R"(
press 100 200
wait 1 frame
move 120 220
wait 1 frame
release 120 220
wait 1 frame
press at 0 0 0
wait 1 frame
release at 0 0 0
wait 1 frame
)");
    ASSERT_EQ(r.exitCode, kExitPassed) << r.message;
    const std::vector<std::string> expected = {
        "1 began 100.000000 200.000000", "2 held 120.000000 220.000000", "3 ended 120.000000 220.000000",
        "4 began 270.000000 480.000000", "5 ended 270.000000 480.000000",
    };
    EXPECT_EQ(gPointerLog, expected);
}

TEST_F(ScriptWorld, DragSpreadsItsMovesOverFrames) {
    // With steps 2 the drag takes four frames: the press, a move to the halfway point, a move to
    // the end, and the release there.
    const auto r = run("drag at 0 0 0 -> 1 0 0 steps 2\nwait 1 frame\n");
    ASSERT_EQ(r.exitCode, kExitPassed) << r.message;
    engine::Camera* cam = engine::Camera::main(*rt);
    ASSERT_NE(cam, nullptr);
    // The expected pixels come from the same camera the script projects with, so the test holds no
    // screen numbers that depend on its setup.
    const engine::Vec3 half = cam->worldToScreenPoint({0.5f, 0, 0}), end = cam->worldToScreenPoint({1, 0, 0});
    const std::vector<std::string> expected = {
        "1 began 270.000000 480.000000",
        "2 held " + std::to_string(half.x) + " " + std::to_string(half.y),
        "3 held " + std::to_string(end.x) + " " + std::to_string(end.y),
        "4 ended " + std::to_string(end.x) + " " + std::to_string(end.y),
    };
    EXPECT_EQ(gPointerLog, expected);
    EXPECT_NE(half.x, 270.0f);  // the points really are apart on screen
}

TEST_F(ScriptWorld, TapOnAWorldObjectPressesWhereItIsSeen) {
    ASSERT_EQ(run("tap Marker\n").exitCode, kExitPassed);
    const engine::Vec3 p = engine::Camera::main(*rt)->worldToScreenPoint({1, 0, 0});
    // Asserted before the log is indexed; a tap leaves two records, the press and the release.
    ASSERT_EQ(gPointerLog.size(), 2u);
    EXPECT_EQ(gPointerLog[0], "1 began " + std::to_string(p.x) + " " + std::to_string(p.y));
}

TEST_F(ScriptWorld, UiPressesAreNotGameplayPresses) {
    ASSERT_EQ(run("tap GoButton\nexpect setting Taps 1\n").exitCode, kExitPassed);
    // The script has already shown Taps at 1, so an empty log means the button took the press, not
    // that no press happened.
    EXPECT_TRUE(gPointerLog.empty());
}

TEST_F(ScriptWorld, WorldPointsNeedACamera) {
    // The second scene has no camera.
    const auto r = run("wait until scene Second\npress at 0 0 0\n");
    EXPECT_EQ(r.exitCode, kExitFailed);
    EXPECT_EQ(r.message, "t.gscript:2: there is no main camera to project the world point (0, 0, 0) with");
    SetUp();
    // Back in the first scene there is a camera, so this is the other way projection fails: the
    // point exists but cannot be seen.
    EXPECT_EQ(run("press at 0 0 -20\n").message, "t.gscript:1: the world point (0, 0, -20) is behind the main camera");
}

TEST_F(ScriptWorld, ScreenSizeCommandResizesTheHeadlessScreen) {
    ASSERT_EQ(run("screen 1080 1920\npressanywhere\n").exitCode, kExitPassed);
    EXPECT_EQ(rt->platform().screenSize(), engine::Vec2(1080, 1920));
    ASSERT_FALSE(gPointerLog.empty());
    // A press without a point lands in the middle of the new size: 1080 / 2 = 540 and 1920 / 2 =
    // 960.
    EXPECT_EQ(gPointerLog[0], "1 began 540.000000 960.000000");
}

TEST_F(ScriptWorld, TheSameScriptGivesTheSameTraceTwice) {
    const char* script = "tap GoButton\ndrag at 0 0 0 -> 1 0 1\ntap NameInput\ntype \"x\"\nwait until scene Second\nwait 10 frames\n";
    ASSERT_EQ(run(script).exitCode, kExitPassed);
    const std::string first = trace;
    SetUp();
    trace.clear();
    ASSERT_EQ(run(script).exitCode, kExitPassed);
    EXPECT_EQ(trace, first);
    // Keeps the comparison from passing on traces that hold no script records at all.
    EXPECT_NE(first.find("\"kind\":\"script\""), std::string::npos);
}

TEST_F(ScriptWorld, AnOutsideLoopSteppingTheRunnerSeesTheSameFramesAsARun) {
    // A window drives the runner one frame at a time; it must play exactly what `run` plays.
    const char* script = "tap GoButton\ndrag at 0 0 0 -> 1 0 1 steps 3\nscreenshot a.png\nwait until scene Second\nwait 5 frames\n";
    ASSERT_EQ(run(script).exitCode, kExitPassed);
    const std::string headlessTrace = trace;
    const long headlessFrames = long(rt->time().frame);

    SetUp();
    getaway::script::Script s;
    getaway::script::ParseError e;
    ASSERT_TRUE(getaway::script::parse(script, "t.gscript", s, e)) << e.text();
    getaway::script::Runner stepped(*rt, std::move(s));
    // Set before the scene is loaded, so the records of the load reach both the runner and the
    // text compared below.
    rt->trace().setSink([this, &stepped](const engine::Json& rec) {
        stepped.observe(rec);
        trace += rec.dump() + "\n";
    });
    rt->loadSceneNow("First");
    std::vector<std::string> shots;
    // beforeFrame() comes ahead of the frame it prepares and returns false once the script has
    // ended, so no frame runs after the last command.
    while (stepped.beforeFrame()) {
        rt->frame(engine::Time::kHeadlessFrame);
        // Asked after the frame, so the number stored is that of the frame the picture would show;
        // an empty name means no request.
        if (std::string f = stepped.takeScreenshotRequest(); !f.empty()) shots.push_back(std::to_string(rt->time().frame) + " " + f);
    }
    // The sink refers to the local runner, while the runtime belongs to the fixture and outlives
    // it, so it is detached before the test returns.
    rt->trace().setSink(nullptr);
    EXPECT_TRUE(stepped.finished());
    EXPECT_EQ(stepped.result().exitCode, kExitPassed) << stepped.result().message;
    EXPECT_FALSE(stepped.beforeFrame());  // an ended script asks for no more frames
    EXPECT_EQ(rt->time().frame, headlessFrames);
    EXPECT_EQ(trace, headlessTrace);
    // The drag took 1 + 3 frames after the tap's 2; the screenshot names the frame after them.
    EXPECT_EQ(shots, std::vector<std::string>{"7 a.png"});
}

TEST_F(ScriptWorld, HeadlessScreenshotsTakeAFrameAndOnlyLeaveATraceRecord) {
    namespace fs = std::filesystem;
    // The process id keeps the name apart from other test runs, so a file found there could only
    // come from this one.
    const fs::path file = fs::temp_directory_path() / ("getaway_never_written_" + std::to_string(::getpid()) + ".png");
    const auto r = run("screenshot \"" + file.string() + "\"\nexpect trace screenshot drawn=false\n");
    EXPECT_EQ(r.exitCode, kExitPassed) << r.message;
    // The screenshot itself takes the one frame, and the expect after it adds none.
    EXPECT_EQ(rt->time().frame, 1);
    EXPECT_FALSE(fs::exists(file));
}

TEST_F(ScriptWorld, CloseAdNeedsAnAdOnTheScreen) {
    const auto r = run("wait 1 frame\nclosead\n");
    EXPECT_EQ(r.exitCode, kExitFailed);
    EXPECT_EQ(r.message, "t.gscript:2: there is no full-screen ad to close");
}
