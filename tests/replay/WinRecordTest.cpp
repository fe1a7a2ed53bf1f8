// Records are read as untrusted input: every broken or oversized text is refused with one line
// that says where, and the one the game writes reads back to the same record.
#include <gtest/gtest.h>

#include "common/replay/WinRecord.h"

using namespace replay;

namespace {

// The base text for the broken cases. Its three frames cover one without input, one with a press,
// and one with two events. The cases look up pieces of it letter by letter, so a change of spacing
// or digits here has to be made there too.
const std::string kGood =
    R"({"format":1,"id":"5f0c2a9e13b47d60","set":"EASY","level":3,"hard_sets":0,"level_data":"9c1e0b2f64d8a713",)"
    R"("seed":"0000000000a1b2c3","screen":[540,960],"clock":[12.5,12.5],"pointer":[10,20,false],)"
    R"("frames":[[0.016666666666666666],[0.017,["p",270,612.5]],[0.0166,["m",271,600],["r",271,598]]]})";

// Returns a copy of kGood with the first occurrence of from replaced. The piece has to be there
// exactly as written, and long enough not to match an earlier place.
std::string with(const std::string& from, const std::string& to) {
    std::string s = kGood;
    const auto at = s.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return s.replace(at, from.size(), to);
}

TEST(WinRecordText, AGoodRecordReadsAndWritesBackTheSame) {
    std::string error;
    const auto r = parseWinRecord(kGood, error);
    ASSERT_TRUE(r) << error;
    EXPECT_EQ(r->level, 3);
    // The seed is written as sixteen hex digits, and the leading zeros add nothing to the value.
    EXPECT_EQ(r->seed, 0xa1b2c3u);
    ASSERT_EQ(r->frames.size(), 3u);
    EXPECT_EQ(r->frames[2].events[1].kind, PointerInput::Kind::Release);
    // The seventeen digits in the text are enough to bring back the double nearest to 1/60.
    EXPECT_DOUBLE_EQ(r->frames[0].elapsed, 1.0 / 60.0);
    const auto again = parseWinRecord(serialiseWinRecord(*r), error);
    ASSERT_TRUE(again) << error;
    EXPECT_EQ(*again, *r);
}

TEST(WinRecordText, BrokenRecordsAreRefusedSayingWhere) {
    struct Case {
        std::string text;
        // A part of the expected message, usually the path to the faulty place. An empty one fits
        // any message, for texts where only the refusal counts.
        const char* says;
        RecordFault fault;
    };
    const std::string frame = "[0.0166]";
    std::string manyFrames = R"({"format":1,"id":"5f0c2a9e13b47d60","set":"EASY","level":3,"hard_sets":0,)"
                             R"("level_data":"9c1e0b2f64d8a713","seed":"0000000000a1b2c3","screen":[540,960],)"
                             R"("clock":[0,0],"pointer":[0,0,false],"frames":[)";
    // The loop runs to kMaxFrames inclusive and so writes 36001 frames, one too many. At 0.0166 s
    // each they last about 597.6 s, so the count passes its limit while the time does not.
    for (std::size_t i = 0; i <= kMaxFrames; ++i) manyFrames += (i ? "," : "") + frame;
    manyFrames += "]}";
    std::string longFrames = manyFrames;  // 36001 frames of 0.0166 s: also past 600 s
    // Five thousand arrays inside each other: the reader has to refuse such depth with an error
    // instead of following it down until the stack runs out.
    std::string deep = std::string(5000, '[') + std::string(5000, ']');
    // Each text made from kGood breaks one thing only, so the place named in the message must be
    // that one. In frames[1][1] the first number is the frame and the second the entry within it.
    // Entry 0 is the frame's time, so 1 is its first event.
    const std::vector<Case> cases = {
        {"", "not valid JSON", RecordFault::Malformed},
        {"[]", "a record is a JSON object", RecordFault::Malformed},
        {deep, "", RecordFault::Malformed},
        {with(R"("level":3,)", R"("level":3,"level":4,)"), "given twice", RecordFault::Malformed},
        {with(R"("hard_sets":0,)", R"("hard_sets":0,"extra":1,)"), "extra: is not a field", RecordFault::Malformed},
        // A field's name is the record's own text: a line break in it stays out of the diagnostic.
        {with(R"("hard_sets":0,)", R"("hard_sets":0,"ex\ntra":1,)"), "ex; tra: is not a field", RecordFault::Malformed},
        {with(R"("format":1,)", ""), "format: is missing", RecordFault::Malformed},
        {with(R"("format":1)", R"("format":2)"), "format: expected 1", RecordFault::Malformed},
        {with(R"("EASY")", R"("easy")"), "set: expected", RecordFault::Malformed},
        {with(R"("level":3)", R"("level":20)"), "level: expected", RecordFault::Malformed},
        {with(R"("level":3)", R"("level":3.5)"), "level: expected", RecordFault::Malformed},
        {with(R"("hard_sets":0)", R"("hard_sets":-1)"), "hard_sets:", RecordFault::Malformed},
        {with("9c1e0b2f64d8a713", "9C3A6554F6102F3B"), "level_data:", RecordFault::Malformed},
        {with("0000000000a1b2c3", "a1b2c3"), "seed:", RecordFault::Malformed},
        {with("[540,960]", "[540,99999]"), "screen:", RecordFault::Malformed},
        {with("[12.5,12.5]", "[12.5,13]"), "clock:", RecordFault::Malformed},
        {with("[10,20,false]", "[10,20,0]"), "pointer:", RecordFault::Malformed},
        {with(R"("frames":[[0.016666666666666666],)", R"("frames":[[],)"), "frames[0]: a frame is", RecordFault::Malformed},
        {with("[0.016666666666666666]", "[-0.01]"), "frames[0][0]:", RecordFault::Malformed},
        {with("[0.016666666666666666]", "[0.5]"), "frames[0][0]:", RecordFault::Malformed},
        {with(R"(["p",270,612.5])", R"(["x",270,612.5])"), "frames[1][1]: an event is", RecordFault::Malformed},
        {with(R"(["p",270,612.5])", R"(["p",270,961])"), "frames[1][1]: the point lies off", RecordFault::Malformed},
        {with(R"(["p",270,612.5])", R"(["p",270])"), "frames[1][1]: an event is", RecordFault::Malformed},
        {with(R"("frames":[[0.016666666666666666],[0.017,["p",270,612.5]],[0.0166,["m",271,600],["r",271,598]]])",
              R"("frames":[])"),
         "at least one frame", RecordFault::Malformed},
        {manyFrames, "more than 36000 frames", RecordFault::TooLong},
        {std::string(kMaxRecordBytes + 1, ' '), "at most 1048576 bytes", RecordFault::TooLong},
    };
    for (const Case& c : cases) {
        std::string error;
        // Starts at the opposite of what is expected, so a parser that leaves the fault unset
        // fails the comparison below.
        RecordFault fault = RecordFault::TooLong == c.fault ? RecordFault::Malformed : RecordFault::TooLong;
        const auto r = parseWinRecord(c.text, error, &fault);
        const std::string shown = c.text.substr(0, 120);
        EXPECT_FALSE(r) << shown;
        EXPECT_NE(error.find(c.says), std::string::npos) << shown << "\n  said: " << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
        EXPECT_EQ(fault, c.fault) << shown << ": " << error;
    }
}

TEST(WinRecordText, GameTimePastTheLimitIsTooLong) {
    // Takes the first frame out, so that the text after the opening bracket starts with a whole
    // frame and others can be put in front of it.
    std::string text = with(R"("frames":[[0.016666666666666666],)", R"("frames":[)");
    std::string frames;
    // 0.25 s has to be allowed for a single frame, unlike the 0.5 s refused above, or the record
    // would count as malformed. With the two frames left over there are 2502, far below the limit
    // on their number, so only the total time is too long.
    for (int i = 0; i < 2500; ++i) frames += "[0.25],";  // 625 s in 2500 frames
    // The 10 is the length of "frames":[ and puts the new frames right behind the bracket. Their
    // last comma joins them to the frame that follows.
    text = text.replace(text.find(R"("frames":[)") + 10, 0, frames);
    std::string error;
    RecordFault fault = RecordFault::Malformed;
    EXPECT_FALSE(parseWinRecord(text, error, &fault));
    EXPECT_EQ(fault, RecordFault::TooLong) << error;
    EXPECT_NE(error.find("more than 600 s"), std::string::npos) << error;
}

TEST(LevelDataHash, NamesTheLevelFileByItsBytes) {
    // The file number is the index plus one in two digits, so 0 gives 01 and 19 gives 20.
    EXPECT_EQ(levelFileName(leaderboard::LevelSet::Easy, 0), "levels/easy/01.json");
    EXPECT_EQ(levelFileName(leaderboard::LevelSet::Hard, 19), "levels/hard/20.json");
    EXPECT_EQ(levelDataHash(""), "cbf29ce484222325");  // FNV-1a's offset basis
    // The hash is taken over the bytes and not over the parsed JSON, so a single space that
    // changes nothing in the level still makes it other data.
    EXPECT_NE(levelDataHash("{}"), levelDataHash("{} "));
    // The value begins with a zero digit, which has to survive being written and read back.
    EXPECT_EQ(parseHex64(hex64(0x0123456789abcdefull)), 0x0123456789abcdefull);
}

}  // namespace
