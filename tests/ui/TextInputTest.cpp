/*
 * Drives text fields through the runtime's input queue and checks what they store, what they draw
 * and what they ask of the platform. Typing, keys, pastes and compositions are queued and take
 * effect when a frame runs, while drawn text and the candidate window's place are read after
 * buildDrawList(). So a typical test focuses a field by a tap, queues events, runs a frame, and
 * then reads the field, the draw list or the recording platform. Caret and mark positions are byte
 * offsets into UTF-8 text, though the limit and the editing keys work in whole visible characters.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiFixture.h"
#include "engine/core/ScreenChanges.h"
#include "engine/ui/TextInput.h"
#include "engine/ui/UiRect.h"

namespace {

using engine::Key;

// Notes what the UI asks of the platform, with no real keyboard or window behind it. Counts and
// areas start empty for each test, since SetUp() makes a new one.
class RecordingPlatform : public engine::HeadlessPlatform {
public:
    void startTextInput() override { ++starts; }
    void stopTextInput() override { ++stops; }
    void setTextInputArea(engine::Vec2 min, engine::Vec2 max) override { areas.push_back({min, max}); }
    int starts = 0, stops = 0;
    std::vector<engine::Rect> areas;  ///< where the candidate window was asked to go, in order
};

// Name holds at most 5 characters and has a placeholder; Free sets no limit and starts with text.
// The different anchors place them apart, so a tap can land on one without the other.
const char* kForm = R"({"objects": [
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Name", "components": [
      {"type": "UiRect", "size": [740, 120]},
      {"type": "Panel", "color": "#ffffff"},
      {"type": "TextInput", "placeholder": "Your name", "characterLimit": 5}]},
    {"name": "Free", "components": [
      {"type": "UiRect", "anchor": [0.5, 0.8], "size": [740, 120]},
      {"type": "TextInput", "text": "abc"}]}
  ]}
]})";

class TextInputTest : public uitest::UiFixture {
protected:
    // The raw pointer is taken before the move, because the runtime owns the platform from then
    // on. The platform goes in before the scene is built, so the recorder is there from the
    // scene's first frame.
    void SetUp() override {
        auto p = std::make_unique<RecordingPlatform>();
        platform = p.get();
        rt.setPlatform(std::move(p));
        build(kForm);
        name = obj("Name").getComponent<engine::TextInput>();
    }
    // A failed ASSERT_TRUE ends just this helper; the calling test goes on to its own checks.
    void focusByTap(engine::Object& o) {
        ASSERT_TRUE(ui->tap(o));
        rt.runFrames(2);
    }
    // Text and the keys queued before it are taken in the same frame, so a caller may queue a key
    // first and then call this.
    void type(const std::string& s) {
        rt.input().queueText(s);
        rt.runFrames(1);
    }
    RecordingPlatform* platform = nullptr;
    engine::TextInput* name = nullptr;
};

TEST_F(TextInputTest, TapFocusesAndTypedTextArrives) {
    EXPECT_FALSE(name->focused());
    type("ignored");
    EXPECT_EQ(name->getText(), "") << "an unfocused field ignores typing";
    focusByTap(obj("Name"));
    EXPECT_TRUE(name->focused());
    EXPECT_EQ(platform->starts, 1);
    // The field took the tap, so the game sees no press from it.
    EXPECT_FALSE(rt.input().pointerBegan());
    type("Ann");
    EXPECT_EQ(name->getText(), "Ann");
}

TEST_F(TextInputTest, TheLimitCountsCharactersNotBytes) {
    focusByTap(obj("Name"));
    // The limit of 5 keeps h, é, l, l, o: five characters in six bytes. The space and the rest are
    // refused.
    type("h\xC3\xA9llo w\xC3\xB6rld");  // "héllo wörld"
    EXPECT_EQ(name->getText(), "h\xC3\xA9llo");
    type("x");
    EXPECT_EQ(name->getText(), "h\xC3\xA9llo") << "full";
    // Four steps back from the end take o, l, l and é, and leave h.
    rt.input().queueKey(Key::Backspace);
    rt.input().queueKey(Key::Backspace);
    rt.input().queueKey(Key::Backspace);
    rt.input().queueKey(Key::Backspace);
    rt.runFrames(1);
    EXPECT_EQ(name->getText(), "h") << "backspace removes the two-byte character whole";
    // These wait for one frame together: the Backspace falls between the two texts, so it removes
    // the '!' and not the '?'.
    rt.input().queueText("\xF0\x9F\x98\x80!");  // an emoji and '!'
    rt.input().queueKey(Key::Backspace);
    rt.input().queueText("?");
    rt.runFrames(1);
    EXPECT_EQ(name->getText(), "h\xF0\x9F\x98\x80?") << "events apply in the order typed";
}

TEST_F(TextInputTest, SetTextIsCutToTheLimitAndGetTextReturnsIt) {
    // Set from code without focus: the limit holds here as it does for typing.
    name->setText("Alexandra");
    EXPECT_EQ(name->getText(), "Alexa");
    auto* free = obj("Free").getComponent<engine::TextInput>();
    EXPECT_EQ(free->getText(), "abc");
    free->setText(std::string(300, 'z'));
    EXPECT_EQ(free->getText().size(), 300u) << "0 means no limit";
}

TEST_F(TextInputTest, ControlCharactersAreDropped) {
    focusByTap(obj("Name"));
    // The c after the newline still arrives, so a newline inside text does not end the edit as
    // Key::Enter does.
    type("a\tb\nc");
    EXPECT_EQ(name->getText(), "abc");
}

TEST_F(TextInputTest, EnterOrATapElsewhereEndsEditing) {
    focusByTap(obj("Name"));
    rt.input().queueKey(Key::Enter);
    rt.runFrames(1);
    EXPECT_FALSE(name->focused());
    EXPECT_EQ(platform->stops, 1);

    focusByTap(obj("Name"));
    // Tapping the other field moves the focus over; no Enter is needed in between.
    focusByTap(obj("Free"));
    EXPECT_FALSE(name->focused());
    EXPECT_TRUE(obj("Free").getComponent<engine::TextInput>()->focused());
    // Arrives in the focused field alone, and after abc, which shows that the caret starts at the
    // end of existing text.
    type("d");
    EXPECT_EQ(name->getText(), "");
    EXPECT_EQ(obj("Free").getComponent<engine::TextInput>()->getText(), "abcd");

    // A point outside both fields. Editing ends, yet the press is left for the game, unlike a tap
    // on a field.
    press({5, 5});
    rt.runFrames(1);
    EXPECT_EQ(ui->focusedInput(), nullptr);
    EXPECT_TRUE(rt.input().pointerBegan()) << "a tap on nothing is still the game's";
}

TEST_F(TextInputTest, HidingAFocusedFieldEndsEditing) {
    focusByTap(obj("Name"));
    obj("Name").setActive(false);
    // Checked before a frame runs: a hidden field must not count as focused even for the rest of
    // this frame. The platform's stop is looked at after the next one.
    EXPECT_EQ(ui->focusedInput(), nullptr);
    rt.runFrames(1);
    EXPECT_EQ(platform->stops, 1);
}

TEST_F(TextInputTest, DrawsPlaceholderWhileEmptyAndACaretWhileEditing) {
    // Rebuilds the draw list and returns a pointer into it, so the result is good until the next
    // build. The match is exact, and null means the text is not drawn.
    auto textOf = [&](const std::string& expected) -> const engine::UiTextCommand* {
        ui->buildDrawList();
        for (const auto& c : ui->drawList().commands)
            if (c.kind == engine::UiDrawCommand::Kind::Text && c.text.text == expected) return &c.text;
        return nullptr;
    };
    const engine::UiTextCommand* t = textOf("Your name");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->color, name->placeholderColor);
    EXPECT_FALSE(t->caret);
    EXPECT_FLOAT_EQ(t->pixelSize, 24.0f) << "48 canvas units at half scale";
    focusByTap(obj("Name"));
    type("Bo");
    // The earlier pointer belongs to the previous list, so the command is looked up anew.
    t = textOf("Bo");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->color, name->textColor);
}

TEST_F(TextInputTest, EditingStepsByWhatAPlayerSeesAsOneCharacter) {
    focusByTap(obj("Name"));
    // Five clusters fill the field: two flags, a joined family, a conjunct, a letter.
    const std::string flags = "🇫🇷🇯🇵", family = "👨‍👩‍👧", conjunct = "क्षि";
    // Two flags, a family, a conjunct and the a make five clusters in 16 + 18 + 12 + 1 = 47 bytes,
    // so the b finds the field full.
    type(flags + family + conjunct + "ab");
    EXPECT_EQ(name->getText(), flags + family + conjunct + "a") << "the limit counts clusters";
    EXPECT_EQ(name->caret(), name->getText().size());

    struct Step {
        Key key;
        std::string text;  // after the key
        size_t caret;
    };
    // A flag is two code points of four bytes each, so this is 8, and both flags together take 16.
    const size_t flag = std::string("🇫🇷").size();
    // Each row starts from the state the row before it left, so their order matters. With flags
    // and family stored and the caret at 34, Left goes to 16 and then to 8; Backspace there
    // removes the first flag and puts the caret at 0. Delete removes the cluster after the caret,
    // so the caret stays at 8.
    const std::vector<Step> steps = {
        {Key::Backspace, flags + family + conjunct, (flags + family + conjunct).size()},
        {Key::Backspace, flags + family, (flags + family).size()},
        {Key::Left, flags + family, flags.size()},
        {Key::Left, flags + family, flag},
        {Key::Backspace, "🇯🇵" + family, 0},
        {Key::Right, "🇯🇵" + family, flag},
        {Key::Delete, "🇯🇵", flag},
        {Key::Home, "🇯🇵", 0},
        {Key::End, "🇯🇵", flag},
    };
    for (const Step& s : steps) {
        rt.input().queueKey(s.key);
        rt.runFrames(1);
        EXPECT_EQ(name->getText(), s.text) << int(s.key);
        EXPECT_EQ(name->caret(), s.caret) << int(s.key);
    }
    // Home waits in the queue and is applied in the frame that type() runs, ahead of the letters.
    rt.input().queueKey(Key::Home);
    type("Zoë");
    EXPECT_EQ(name->getText(), "Zoë🇯🇵") << "typed at the caret";
}

// Finds drawn text by its beginning, since a composition is drawn as part of the field's text and
// makes it longer than what is stored. Searching with rfind from position 0 can match at the start
// only. The pointer lasts until the draw list is built again.
const engine::UiTextCommand* shownText(engine::UiSystem& ui, const std::string& start) {
    ui.buildDrawList();
    for (const auto& c : ui.drawList().commands)
        if (c.kind == engine::UiDrawCommand::Kind::Text && c.text.text.rfind(start, 0) == 0) return &c.text;
    return nullptr;
}

TEST_F(TextInputTest, AComposedTextShowsWhileComposingAndArrivesAsOneString) {
    focusByTap(obj("Name"));
    type("Bo");
    rt.input().queueComposition("にほ");
    rt.runFrames(1);
    EXPECT_EQ(name->getText(), "Bo") << "nothing is stored while the input method composes";
    EXPECT_EQ(name->composition(), "にほ");
    const engine::UiTextCommand* shown = shownText(*ui, "Bo");
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->text, "Boにほ");
    // Bo is two bytes and the two kana are three each, so the mark runs from 2 to 8.
    EXPECT_EQ(shown->markBegin, 2u);
    EXPECT_EQ(shown->markEnd, shown->text.size()) << "the composition is marked";
    EXPECT_EQ(shown->caretAt, shown->text.size());

    // The editing keys are the input method's own while it composes.
    for (const Key k : {Key::Backspace, Key::Delete, Key::Left, Key::Home, Key::End}) rt.input().queueKey(k);
    // Committing replaces the composition. Had one of the five keys reached the stored text, Bo
    // would not stand whole in front of the new characters.
    rt.input().queueText("日本");
    rt.runFrames(1);
    EXPECT_EQ(name->getText(), "Bo日本");
    EXPECT_EQ(name->caret(), name->getText().size());
    EXPECT_EQ(name->composition(), "");
}

TEST_F(TextInputTest, TheCaretStandsWhereTheInputMethodsCursorIsInsideItsComposition) {
    focusByTap(obj("Name"));
    type("Aé");
    rt.input().queueKey(Key::Left);  // composing in the middle of the text
    // The cursor counts characters of the composition: 1 is after the first kana, which is byte 3
    // of the composition and byte 4 of the drawn text, behind the one-byte A.
    rt.input().queueComposition("かんじ", 1);
    rt.runFrames(1);
    EXPECT_EQ(name->compositionCaret(), std::string("か").size());
    const engine::UiTextCommand* shown = shownText(*ui, "A");
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->text, "Aかんじé");
    EXPECT_EQ(shown->markBegin, 1u);
    EXPECT_EQ(shown->markEnd, std::string("Aかんじ").size());
    EXPECT_EQ(shown->caretAt, std::string("Aか").size()) << "after the first composed character";

    struct Case {
        int cursor;
        size_t caretAt;
    };
    // Cursor 0 stands at the composition's start, byte 1. Past the end (99) and negative (-1) both
    // give its end, byte 10: one for A and nine for the three kana.
    const Case cases[] = {{0, 1}, {3, std::string("Aかんじ").size()}, {99, std::string("Aかんじ").size()},
                          {-1, std::string("Aかんじ").size()}};
    for (const Case& c : cases) {
        rt.input().queueComposition("かんじ", c.cursor);
        rt.runFrames(1);
        shown = shownText(*ui, "A");
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->caretAt, c.caretAt) << "cursor " << c.cursor;
    }
    // The committed text goes in at the stored caret, between A and é, and leaves the caret at
    // byte 7.
    rt.input().queueText("漢字");
    rt.runFrames(1);
    EXPECT_EQ(name->getText(), "A漢字é");
    EXPECT_EQ(name->caret(), std::string("A漢字").size()) << "after the committed text";
}

TEST_F(TextInputTest, TheCandidateWindowIsPlacedAtTheCaret) {
    focusByTap(obj("Name"));
    // The platform is told while the draw list is built, so each step below needs a build before
    // areas is read.
    ui->buildDrawList();
    ASSERT_EQ(platform->areas.size(), 1u) << "told as soon as the field is edited";
    // ASSERT macros need a function that returns void, so this lambda, which returns the
    // rectangle, uses EXPECT.
    const engine::Rect field = [&] {
        engine::UiPlacement p;
        EXPECT_TRUE(engine::placementOf(obj("Name"), p));
        return p.rect;
    }();
    // A copy, as later additions may move the vector's elements.
    const engine::Rect empty = platform->areas.back();
    EXPECT_EQ(empty.min.y, field.min.y);
    EXPECT_EQ(empty.max.y, field.max.y) << "the field's height, so the window never covers the text";
    EXPECT_GE(empty.min.x, field.min.x);

    ui->buildDrawList();
    EXPECT_EQ(platform->areas.size(), 1u) << "a caret that stays is not told again";

    // Typing moves it right; composing moves it with the input method's cursor.
    type("Bo");
    // Two letters typed in one frame give one new place, not two.
    ui->buildDrawList();
    ASSERT_EQ(platform->areas.size(), 2u);
    const float afterBo = platform->areas.back().min.x;
    EXPECT_GT(afterBo, empty.min.x);
    rt.input().queueComposition("にほん", 3);
    rt.runFrames(1);
    ui->buildDrawList();
    ASSERT_EQ(platform->areas.size(), 3u);
    const float composedEnd = platform->areas.back().min.x;
    EXPECT_GT(composedEnd, afterBo);
    rt.input().queueComposition("にほん", 0);
    rt.runFrames(1);
    ui->buildDrawList();
    ASSERT_EQ(platform->areas.size(), 4u);
    EXPECT_FLOAT_EQ(platform->areas.back().min.x, afterBo) << "at the composition's start";

    // Ending the edit drops the composition and asks for nothing more.
    rt.input().queueKey(Key::Escape);
    rt.runFrames(1);
    EXPECT_EQ(name->composition(), "");
    ui->buildDrawList();
    EXPECT_EQ(platform->areas.size(), 4u);
    // Escape gives up the composition, not the text stored before it.
    EXPECT_EQ(name->getText(), "Bo");
}

TEST_F(TextInputTest, EveryEditIsDrawnInTheFrameItHappens) {
    // A still screen is drawn again only when a change is noted: an edit must note one, or the
    // field would show its old text until the caret next blinks.
    focusByTap(obj("Name"));
    // Lets the changes that come with gaining focus pass before the idle count is taken.
    rt.runFrames(2);
    const unsigned long idle = engine::ScreenChanges::count();
    rt.runFrames(1);
    // Without this baseline the check in the loop could pass on changes that come with any frame.
    ASSERT_EQ(engine::ScreenChanges::count(), idle) << "an idle frame changes nothing";
    // Gives Backspace and Left something to work on; an edit that alters nothing would prove
    // nothing here.
    type("Bo");
    platform->setClipboard("x");
    // The edits build on each other: Boa, back to Bo, the caret before o, Bxo after the paste,
    // then a composition shown and cleared. The key selects the queue call below, and None stands
    // for plain text.
    const std::vector<engine::TextEvent> edits = {
        {Key::None, "a"}, {Key::Backspace, ""}, {Key::Left, ""}, {Key::Paste, ""}, {Key::Compose, "に"},
        {Key::Compose, ""}};
    for (const engine::TextEvent& e : edits) {
        const unsigned long before = engine::ScreenChanges::count();
        if (e.key == Key::None) rt.input().queueText(e.text);
        else if (e.key == Key::Compose) rt.input().queueComposition(e.text);
        else rt.input().queueKey(e.key);
        rt.runFrames(1);
        EXPECT_GT(engine::ScreenChanges::count(), before) << int(e.key) << " " << e.text;
    }
}

TEST_F(TextInputTest, PastedTextArrivesWithoutItsControlCharacters) {
    focusByTap(obj("Name"));
    // The newline, the tab and 0x7f are dropped, which leaves six characters, LiMei!, and the
    // limit of 5 cuts the last one.
    platform->setClipboard("Li\nMei\t\x7f!");
    rt.input().queueKey(Key::Paste);
    rt.runFrames(1);
    EXPECT_EQ(name->getText(), "LiMei");
    EXPECT_EQ(name->caret(), 5u);
    struct Case {
        std::string clipboard, stored;
    };
    // The literal in the second row is split because b is a hex digit and would be read as part of
    // the \xFF escape. In the last row e with its three combining accents is one character, so six
    // code points count as three and fit.
    const Case cases[] = {
        {"\r\n", ""},
        {"a\xFF" "b\xC3", "ab"},  // malformed bytes never reach the stored name
        {std::string(200000, 'x'), "xxxxx"},
        {"e\xCC\x81\xCC\x81\xCC\x81tc", "e\xCC\x81\xCC\x81\xCC\x81tc"},
    };
    for (const Case& c : cases) {
        // Starts each case from an empty field, or the previous paste would use up the limit.
        name->setText("");
        platform->setClipboard(c.clipboard);
        rt.input().queueKey(Key::Paste);
        rt.runFrames(1);
        EXPECT_EQ(name->getText(), c.stored) << c.clipboard.substr(0, 20);
    }
}

}  // namespace
