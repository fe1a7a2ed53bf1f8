// The script language: what each command reads as, and where a bad line is reported.
#include <gtest/gtest.h>

#include "app/script/Script.h"

using namespace getaway::script;

namespace {

// Parses a single command and returns it. The checks are EXPECTs because gtest's ASSERT macros
// work only in functions returning void; after a failure that leaves no command, the caller gets a
// default Command and the test goes on.
Command parseOne(const std::string& line) {
    Script s;
    ParseError e;
    EXPECT_TRUE(parse(line + "\n", "t.gscript", s, e)) << e.text();
    EXPECT_EQ(s.commands.size(), 1u);
    return s.commands.empty() ? Command{} : s.commands[0];
}

}  // namespace

TEST(ScriptParser, WaitsInFramesSecondsAndConditions) {
    EXPECT_EQ(parseOne("wait 30 frames").frames, 30);
    EXPECT_EQ(parseOne("wait 1 frame").frames, 1);
    // Seconds are stored as frames at 60 a second: 2.5 * 60 = 150.
    EXPECT_EQ(parseOne("wait 2.5 s").frames, 150);
    // A wait in seconds has the same op as one in frames; only the count differs.
    EXPECT_EQ(parseOne("wait 0.5 seconds").op, Op::WaitFrames);

    Command c = parseOne("wait until scene Menu timeout 20 s");
    EXPECT_EQ(c.op, Op::WaitUntil);
    EXPECT_EQ(c.condition.kind, Condition::Kind::Scene);
    EXPECT_EQ(c.condition.name, "Menu");
    // For a conditional wait, `frames` holds the timeout: 20 s * 60 = 1200.
    EXPECT_EQ(c.frames, 1200);

    c = parseOne("wait until active \"Tutorial Hand\"");
    EXPECT_EQ(c.condition.kind, Condition::Kind::Active);
    EXPECT_EQ(c.condition.name, "Tutorial Hand");
    // Without a timeout in the script the default applies, turned into frames in the same way.
    EXPECT_EQ(c.frames, long(kDefaultTimeoutSeconds * 60));

    // A bare "timeout" after event matches starts the timeout instead of another match.
    c = parseOne("wait until event LevelStart Level=1 timeout 90 frames");
    // An ASSERT, because the lines below index into the list.
    ASSERT_EQ(c.condition.fields.size(), 1u);
    EXPECT_EQ(c.condition.fields[0].field, "Level");
    EXPECT_TRUE(c.condition.fields[0].value.isNumber);
    // A timeout given in frames is taken as it stands, and timeoutInSeconds remembers which unit
    // the script used.
    EXPECT_EQ(c.frames, 90);
    EXPECT_FALSE(c.timeoutInSeconds);
}

TEST(ScriptParser, ConditionsOfExpect) {
    Command c = parseOne("expect text LevelText \"Level 1\"");
    EXPECT_EQ(c.condition.kind, Condition::Kind::Text);
    EXPECT_EQ(c.condition.value.text, "Level 1");

    // A bare 1 is read as a number, while EASY below is text with or without quotes.
    c = parseOne("expect setting Level 1");
    EXPECT_TRUE(c.condition.value.isNumber);
    EXPECT_EQ(c.condition.value.number, 1.0);
    c = parseOne("expect setting MODE \"EASY\"");
    EXPECT_FALSE(c.condition.value.isNumber);
    EXPECT_EQ(c.condition.value.text, "EASY");
    c = parseOne("expect setting MODE EASY");  // a bare word is a string too
    EXPECT_EQ(c.condition.value.text, "EASY");

    c = parseOne("expect trace ads call=ShowInterstitial parameters.placement=\"x y\"");
    EXPECT_EQ(c.condition.kind, Condition::Kind::Trace);
    ASSERT_EQ(c.condition.fields.size(), 2u);
    // A dotted path stays one string in `field`; the parser does not split it.
    EXPECT_EQ(c.condition.fields[1].field, "parameters.placement");
    EXPECT_EQ(c.condition.fields[1].value.text, "x y");

    EXPECT_EQ(parseOne("expect inactive RedAlert").condition.kind, Condition::Kind::Inactive);
    EXPECT_EQ(parseOne("expect scene Game # a comment").condition.name, "Game");
}

TEST(ScriptParser, PointerAndOtherCommands) {
    Command c = parseOne("press 270 480");
    // Without "at" a point is two screen coordinates, stored with z = 0 and `world` false. With
    // "at", as in the release below, it is three world coordinates.
    EXPECT_EQ(c.op, Op::Press);
    EXPECT_FALSE(c.world);
    EXPECT_EQ(c.points[0], engine::Vec3(270, 480, 0));

    c = parseOne("release at 0 0 -6.5");
    EXPECT_EQ(c.op, Op::Release);
    EXPECT_TRUE(c.world);
    EXPECT_EQ(c.points[0], engine::Vec3(0, 0, -6.5f));

    c = parseOne("drag at 0 0 -6 -> 0 0 -2 -> 2 0 3 steps 4");
    EXPECT_EQ(c.op, Op::Drag);
    ASSERT_EQ(c.points.size(), 3u);
    EXPECT_EQ(c.points[2], engine::Vec3(2, 0, 3));
    EXPECT_EQ(c.steps, 4);
    // A drag that gives no steps gets 8.
    EXPECT_EQ(parseOne("drag 10 10 -> 20 20").steps, 8);

    // C++ takes off one layer of escapes first, so the parser sees "Al \"ice\"" with its
    // backslashes and must remove them itself.
    c = parseOne("type \"Al \\\"ice\\\"\"");
    EXPECT_EQ(c.op, Op::Type);
    EXPECT_EQ(c.name, "Al \"ice\"");
    EXPECT_EQ(parseOne("key backspace").name, "backspace");
    // The command keeps the key as a word; editingKey() turns that word into the engine's key.
    EXPECT_EQ(engine::Key::Paste, getaway::script::editingKey(parseOne("key paste").name));
    c = parseOne("compose \"にほん\" cursor 2");
    EXPECT_EQ(c.op, Op::Compose);
    EXPECT_EQ(c.name, "にほん");
    EXPECT_EQ(c.cursor, 2);
    EXPECT_EQ(parseOne("compose \"\"").cursor, -1) << "without a cursor: at the end";
    // The parser receives a backslash followed by the letter n and has to make a line break of the
    // two.
    c = parseOne("clipboard \"Li\\nMei\"");
    EXPECT_EQ(c.op, Op::Clipboard);
    EXPECT_EQ(c.name, "Li\nMei");
    EXPECT_EQ(parseOne("tap StartButton").name, "StartButton");
    // The slash belongs to the name, so a path to an object needs no quotes.
    EXPECT_EQ(parseOne("tap Panel/OkButton").name, "Panel/OkButton");
    EXPECT_EQ(parseOne("pressanywhere").op, Op::PressAnywhere);
    // keydown and keyup take other names than key does: space is accepted here, while "key space"
    // is among the errors below.
    EXPECT_EQ(parseOne("keydown up").op, Op::KeyDown);
    EXPECT_EQ(parseOne("keyup space").name, "space");
    EXPECT_EQ(parseOne("back").op, Op::Back);
    EXPECT_EQ(parseOne("pause").op, Op::Pause);
    EXPECT_EQ(parseOne("resume").op, Op::Resume);
    // The screen size travels in the first point, width as x and height as y.
    EXPECT_EQ(parseOne("screen 1080 1920").points[0], engine::Vec3(1080, 1920, 0));
    EXPECT_EQ(parseOne("closead").op, Op::CloseAd);
}

// A bare file name may hold slashes, dots and underscores and ends before a comment; one with
// spaces needs quotes.
TEST(ScriptParser, ScreenshotNamesItsFile) {
    struct Case {
        const char* line;
        const char* file;
    } cases[] = {
        {"screenshot menu.png", "menu.png"},
        {"screenshot shots/game_over.png  # after the crash", "shots/game_over.png"},
        {"screenshot \"level 3 mid-play.png\"", "level 3 mid-play.png"},
    };
    for (const Case& c : cases) {
        const Command cmd = parseOne(c.line);
        EXPECT_EQ(cmd.op, Op::Screenshot) << c.line;
        EXPECT_EQ(cmd.name, c.file) << c.line;
    }
}

TEST(ScriptParser, KeepsLineNumbersAndSourceAcrossBlankAndCommentLines) {
    Script s;
    ParseError e;
    ASSERT_TRUE(parse("# start\n\nwait 1 frame\n   # note\ntap Go   # the button\n", "t.gscript", s, e));
    ASSERT_EQ(s.commands.size(), 2u);
    EXPECT_EQ(s.commands[0].line, 3);
    EXPECT_EQ(s.commands[1].line, 5);
    // The source text ends with the command: neither the comment nor the spaces before it are
    // kept.
    EXPECT_EQ(s.commands[1].source, "tap Go");
}

// Columns count from 1 and point at the start of the offending word. Where something is missing,
// they point just past the end, so "wait" with its four letters gives column 5, or at the comment
// that follows, as in "press at 1 2 # z is missing", where the # is in column 14. An unclosed
// string is reported at its opening quote, an unknown escape at its backslash.
TEST(ScriptParser, ErrorsNameLineAndColumn) {
    struct Case {
        const char* script;
        const char* error;
    } cases[] = {
        {"jump 3", "t.gscript:1:1: unknown command 'jump'"},
        {"wait 1 frame\nwait 3 hours", "t.gscript:2:8: expected 'frames' or 's' after the number, found 'hours'"},
        {"wait", "t.gscript:1:5: expected a number of frames or seconds, found the end of the line"},
        {"wait 1.5 frames", "t.gscript:1:6: a number of frames must be whole"},
        {"wait -2 s", "t.gscript:1:6: a number of frames or seconds must not be negative"},
        {"wait until level 3", "t.gscript:1:12: unknown condition 'level'"},
        {"expect text Title Hello", "t.gscript:1:19: expected the text in double quotes, found 'Hello'"},
        {"expect scene", "t.gscript:1:13: expected a scene name, found the end of the line"},
        {"expect scene Game Menu", "t.gscript:1:19: unexpected 'Menu' at the end of the command"},
        {"expect event LevelStart Level", "t.gscript:1:30: expected '=' after 'Level'"},
        {"press 10", "t.gscript:1:9: expected the y of a screen point"},
        {"press at 1 2 # z is missing", "t.gscript:1:14: expected the z of a world point, found the end of the line"},
        {"drag at 0 0 0", "t.gscript:1:14: expected '->' and the next point of the drag"},
        {"drag 1 1 -> 2 2 steps 0", "t.gscript:1:23: steps must be a whole number"},
        {"type Alice", "t.gscript:1:6: expected the text to type in double quotes"},
        {"type \"Alice", "t.gscript:1:6: the string is not closed"},
        {"type \"a\\qb\"", "t.gscript:1:8: unknown escape"},
        {"key space", "t.gscript:1:5: unknown key 'space'"},
        {"keydown w", "t.gscript:1:9: unknown key 'w'"},
        {"compose \"ab\" cursor -1", "t.gscript:1:21: the cursor must be a whole number"},
        {"clipboard", "t.gscript:1:10: expected the clipboard's text in double quotes"},
        {"tap @Start", "t.gscript:1:5: unexpected character '@'"},
        {"press 10x 20", "t.gscript:1:9: unexpected 'x' after the number 10"},
        {"screen 0 100", "t.gscript:1:8: the screen size must be positive"},
        {"screenshot", "t.gscript:1:11: expected the PNG file to write, found the end of the line"},
        {"screenshot \"\"", "t.gscript:1:12: the PNG file to write must not be empty"},
        {"screenshot a.png b.png", "t.gscript:1:18: unexpected 'b.png' at the end of the command"},
        {"closead now", "t.gscript:1:9: unexpected 'now'"},
        // Found by fuzzing: a number no frame count can hold.
        {"wait 44444444444444444444444 frames",
         "t.gscript:1:6: a number of frames or seconds must be a number from -10000000 to 10000000, not 44444444444444444444444"},
        {"press 1000000000000000000000000000000000000000000 0",
         "t.gscript:1:7: the x of a screen point must be a number from -10000000 to 10000000, not 1000000000000000000000000000000000000000000"},
    };
    for (const Case& c : cases) {
        // Made anew for each case, so nothing from the case before can show up in the message.
        Script s;
        ParseError e;
        EXPECT_FALSE(parse(c.script, "t.gscript", s, e)) << c.script;
        // rfind from position 0 can match only at the start, so this is a prefix test. The table
        // may leave out the tail of a message, but file, line, column and the opening words must
        // be exact.
        EXPECT_EQ(e.text().rfind(c.error, 0), 0u) << "script: " << c.script << "\n  got: " << e.text();
    }
}

TEST(ScriptParser, MissingFileIsAnError) {
    Script s;
    ParseError e;
    EXPECT_FALSE(parseFile("/nonexistent/x.gscript", s, e));
    // The whole text is compared here: a file that cannot be opened has no line or column, so the
    // message holds only the path and the reason.
    EXPECT_EQ(e.text(), "/nonexistent/x.gscript: cannot open the script");
}
