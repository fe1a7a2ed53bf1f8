// Recording: a session's input becomes a script that replays headless to the same outcome.
#include <gtest/gtest.h>

#include "Fixture.h"
#include "app/script/Recorder.h"
#include "engine/ui/TextInput.h"
#include "engine/ui/UiSystem.h"

using getaway::script::Recorder;
using Kind = engine::PointerEvent::Kind;

// Feeds input events to a Recorder and checks that the script text it returns parses, and replays
// in a fresh headless world to the same result. Two tests work on text alone, with hand-picked
// frame numbers or floats that must survive parsing. The session test queues the same events into
// a live runtime and the recorder, then rebuilds the world and runs the script there. Its proof is
// the pointer log, copied before the rebuild and compared after the replay.
TEST(ScriptRecorder, WritesFrameExactWaitsAndCoalescesMovesOfAFrame) {
    Recorder rec({540, 960}, 7ull);
    rec.pointer(0, {Kind::Move, {1, 2}});
    rec.pointer(12, {Kind::Press, {200, 300}});
    rec.pointer(12, {Kind::Move, {201.5f, 300}});
    rec.pointer(12, {Kind::Move, {202.25f, 301}});  // replaces the move before it
    rec.pointer(13, {Kind::Move, {203, 302}});
    rec.pointer(13, {Kind::Release, {203, 302}});
    rec.text(20, "Al \"x\"\\");
    rec.key(20, engine::Key::Backspace);
    rec.key(21, engine::Key::Paste);  // would replay whatever the clipboard then holds: left out
    rec.key(21, engine::Key::Left);
    rec.key(21, engine::Key::Enter);
    // Each wait is the gap between two recorded frame numbers: 12 - 0, 13 - 12, 20 - 13, 21 - 20,
    // and at the end 100 - 21 = 79, up to the frame count handed to script().
    const std::string expected =
        "# recorded in a window; replay with: getaway --headless --script FILE --seed 7 and a data folder in the state the session started from\n"
        "screen 540 960\n"
        "move 1 2\n"
        "wait 12 frames\n"
        "press 200 300\n"
        "move 202.25 301\n"
        "wait 1 frames\n"
        "move 203 302\n"
        "release 203 302\n"
        "wait 7 frames\n"
        "type \"Al \\\"x\\\"\\\\\"\n"
        "key backspace\n"
        "wait 1 frames\n"
        "key left\n"
        "key enter\n"
        "wait 79 frames\n"
        "# where the session ended\n"
        "expect scene \"Game\"\n";
    EXPECT_EQ(rec.script(100, {"expect scene \"Game\""}), expected);

    // What it writes, the language reads back.
    getaway::script::Script s;
    getaway::script::ParseError e;
    ASSERT_TRUE(getaway::script::parse(rec.script(100), "rec.gscript", s, e)) << e.text();
    // The leading comment yields no command, so screen is command 0 and the type line is command
    // 9.
    EXPECT_EQ(s.commands[9].name, "Al \"x\"\\");
}

TEST(ScriptRecorder, NumbersReadBackToTheSameFloat) {
    for (float v : {0.0f, -0.0f, 1.0f, 270.5f, 0.1f, 123.456789f, -33.3333f, 1e-4f, 4095.99f}) {
        const std::string s = getaway::script::formatNumber(v);
        // An exponent is ruled out even for 1e-4f, which has to be written as a plain decimal.
        EXPECT_EQ(s.find('e'), std::string::npos) << s;
        getaway::script::Script sc;
        getaway::script::ParseError e;
        ASSERT_TRUE(getaway::script::parse("press " + s + " 0", "n", sc, e)) << s << ": " << e.text();
        // Compared exactly rather than within a tolerance, so the text must carry enough digits to
        // restore the float.
        EXPECT_EQ(sc.commands[0].points[0].x, v) << s;
    }
}

/// Plays a session by hand, as the window would: input is queued between frames and reported
/// to the recorder with the number of frames run so far.
class RecordedSession : public ScriptWorld {
protected:
    void queue(Recorder& rec, engine::PointerEvent e) {
        rt->input().queue(e);
        // The frame count is read before the frame that consumes the event, so input queued after
        // N frames replays after N frames of waiting.
        rec.pointer(rt->time().frame, e);
    }
};

TEST_F(RecordedSession, ReplaysHeadlessToTheSameSceneSettingsAndInput) {
    rt->loadSceneNow("First");
    Recorder rec(rt->platform().screenSize());
    // The centers come from live objects, so the scene has to be loaded first.
    const engine::Vec2 go = rt->system<engine::UiSystem>()->centerOf(*rt->find("GoButton"));
    const engine::Vec2 field = rt->system<engine::UiSystem>()->centerOf(*rt->find("NameInput"));
    for (int f = 0; f < 50; ++f) {
        switch (f) {
            // Two moves in one frame are recorded as one, yet the replay must leave the same
            // pointer log.
            case 3: queue(rec, {Kind::Move, {10, 10}}); queue(rec, {Kind::Move, go}); queue(rec, {Kind::Press, go}); break;
            case 5: queue(rec, {Kind::Release, go}); break;
            case 9: queue(rec, {Kind::Press, {200, 400}}); queue(rec, {Kind::Move, {210, 410}}); break;
            case 10: queue(rec, {Kind::Move, {230, 430}}); queue(rec, {Kind::Move, {250, 450}}); break;
            // One gesture ends and a whole tap on the field follows within a single frame, so
            // their order must survive too.
            case 11: queue(rec, {Kind::Release, {250, 450}}); queue(rec, {Kind::Press, field}); queue(rec, {Kind::Release, field}); break;
            case 20: rt->input().queueText("Bob"); rec.text(rt->time().frame, "Bob"); break;
            case 21: rt->input().queueKey(engine::Key::Backspace); rec.key(rt->time().frame, engine::Key::Backspace); break;
            default: break;
        }
        rt->frame(engine::Time::kHeadlessFrame);
    }
    const std::string typed = rt->find("NameInput")->getComponent<engine::TextInput>()->text();
    EXPECT_EQ(typed, "Bo");
    // A copy, because the replay writes to gPointerLog again.
    const std::vector<std::string> played = gPointerLog;
    ASSERT_FALSE(played.empty());
    const std::vector<std::string> outcome = Recorder::outcome(*rt, {"Taps", "Paused", "Missing"});
    EXPECT_EQ(outcome, (std::vector<std::string>{"expect scene \"First\"", "expect setting \"Taps\" 1"}));
    // The outcome lines cover only the scene and the settings, so the field's text is checked by a
    // line added here.
    const std::string script = rec.script(rt->time().frame, outcome) + "expect text NameInput \"" + typed + "\"\n";

    SetUp();
    const auto r = run(script);
    EXPECT_EQ(r.exitCode, getaway::script::kExitPassed) << r.message << "\n" << script;
    // The last input is at frame 21, so the script closes with a wait of 29 frames and the expect
    // lines after it must add none.
    EXPECT_EQ(rt->time().frame, 50);
    EXPECT_EQ(gPointerLog, played);
}

TEST(ScriptRecorder, SaveReportsAnUnwritableFile) {
    Recorder rec({540, 960});
    std::string error;
    EXPECT_FALSE(rec.save("/nonexistent/dir/rec.gscript", 10, {}, error));
    EXPECT_EQ(error, "cannot write the recording '/nonexistent/dir/rec.gscript'");
}
