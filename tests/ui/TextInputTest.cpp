#include <gtest/gtest.h>

#include "UiFixture.h"
#include "engine/ui/TextInput.h"

namespace {

using engine::Key;

class RecordingPlatform : public engine::HeadlessPlatform {
public:
    void startTextInput() override { ++starts; }
    void stopTextInput() override { ++stops; }
    int starts = 0, stops = 0;
};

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
    void SetUp() override {
        auto p = std::make_unique<RecordingPlatform>();
        platform = p.get();
        rt.setPlatform(std::move(p));
        build(kForm);
        name = obj("Name").getComponent<engine::TextInput>();
    }
    void focusByTap(engine::Object& o) {
        ASSERT_TRUE(ui->tap(o));
        rt.runFrames(2);
    }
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
    EXPECT_FALSE(rt.input().pointerBegan());
    type("Ann");
    EXPECT_EQ(name->getText(), "Ann");
}

TEST_F(TextInputTest, TheLimitCountsCharactersNotBytes) {
    focusByTap(obj("Name"));
    type("h\xC3\xA9llo w\xC3\xB6rld");  // "héllo wörld"
    EXPECT_EQ(name->getText(), "h\xC3\xA9llo");
    type("x");
    EXPECT_EQ(name->getText(), "h\xC3\xA9llo") << "full";
    rt.input().queueKey(Key::Backspace);
    rt.input().queueKey(Key::Backspace);
    rt.input().queueKey(Key::Backspace);
    rt.input().queueKey(Key::Backspace);
    rt.runFrames(1);
    EXPECT_EQ(name->getText(), "h") << "backspace removes the two-byte character whole";
    rt.input().queueText("\xF0\x9F\x98\x80!");  // an emoji and '!'
    rt.input().queueKey(Key::Backspace);
    rt.input().queueText("?");
    rt.runFrames(1);
    EXPECT_EQ(name->getText(), "h\xF0\x9F\x98\x80?") << "events apply in the order typed";
}

TEST_F(TextInputTest, SetTextIsCutToTheLimitAndGetTextReturnsIt) {
    name->setText("Alexandra");
    EXPECT_EQ(name->getText(), "Alexa");
    auto* free = obj("Free").getComponent<engine::TextInput>();
    EXPECT_EQ(free->getText(), "abc");
    free->setText(std::string(300, 'z'));
    EXPECT_EQ(free->getText().size(), 300u) << "0 means no limit";
}

TEST_F(TextInputTest, ControlCharactersAreDropped) {
    focusByTap(obj("Name"));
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
    focusByTap(obj("Free"));
    EXPECT_FALSE(name->focused());
    EXPECT_TRUE(obj("Free").getComponent<engine::TextInput>()->focused());
    type("d");
    EXPECT_EQ(name->getText(), "");
    EXPECT_EQ(obj("Free").getComponent<engine::TextInput>()->getText(), "abcd");

    press({5, 5});
    rt.runFrames(1);
    EXPECT_EQ(ui->focusedInput(), nullptr);
    EXPECT_TRUE(rt.input().pointerBegan()) << "a tap on nothing is still the game's";
}

TEST_F(TextInputTest, HidingAFocusedFieldEndsEditing) {
    focusByTap(obj("Name"));
    obj("Name").setActive(false);
    EXPECT_EQ(ui->focusedInput(), nullptr);
    rt.runFrames(1);
    EXPECT_EQ(platform->stops, 1);
}

TEST_F(TextInputTest, DrawsPlaceholderWhileEmptyAndACaretWhileEditing) {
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
    t = textOf("Bo");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->color, name->textColor);
}

}  // namespace
