/*
 * Checks the text commands that the UI hands to the renderer: position in the list, pixel size,
 * style, and the fitting of a name to a narrow box. Each test builds a scene, then the draw list,
 * and reads the commands. For fitting, the drawn text is shaped again with the UI's own text
 * engine, so its width is measured by the same shaper and not assumed.
 */
#include <gtest/gtest.h>

#include <string>

#include "UiFixture.h"
#include "engine/text/TextLayout.h"
#include "engine/ui/Text.h"

namespace {

const char* kLabel = R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
  {"name": "Box", "components": [{"type": "UiRect", "size": [600, 200]}, {"type": "Panel", "color": "#223344", "cornerRadius": 40},
    {"type": "Text", "text": "Level 3", "fontSize": 64, "align": "left", "bold": true}]}]}]})";

class TextDrawTest : public uitest::UiFixture {
protected:
    // Rebuilds the draw list and returns its text command. The reference points into that list, so
    // use it before the next call rebuilds it. If there were several text commands, the last would
    // be returned.
    const engine::UiTextCommand& onlyText() {
        ui->buildDrawList();
        const engine::UiTextCommand* found = nullptr;
        for (const auto& c : ui->drawList().commands)
            if (c.kind == engine::UiDrawCommand::Kind::Text) found = &c.text;
        // ASSERT_NE returns from the function without a value, which does not compile here; so the
        // failure is recorded and an empty command returned for the caller to go on with.
        EXPECT_NE(found, nullptr);
        static const engine::UiTextCommand none{};
        return found ? *found : none;
    }
    // Shapes the text at the command's own size and weight, so the result can be compared with the
    // command's box, which is in pixels too. The size is cut to a whole number for the shaper.
    float shapedWidth(const engine::UiTextCommand& t) {
        const auto style = t.bold ? engine::text::Style::Bold : engine::text::Style::Regular;
        return ui->textEngine()->shaper().shape(t.text, int(t.pixelSize), style).width;
    }
};

TEST_F(TextDrawTest, TextBecomesADrawCommandInPixels) {
    build(kLabel);
    ui->buildDrawList();
    const auto& cmds = ui->drawList().commands;
    ASSERT_EQ(cmds.size(), 2u);
    EXPECT_EQ(cmds[0].kind, engine::UiDrawCommand::Kind::Rect);
    EXPECT_FLOAT_EQ(cmds[0].rect.cornerRadius, 20.0f);
    ASSERT_EQ(cmds[1].kind, engine::UiDrawCommand::Kind::Text);
    EXPECT_EQ(cmds[1].text.text, "Level 3");
    // 64 units at half a pixel each.
    EXPECT_FLOAT_EQ(cmds[1].text.pixelSize, 32.0f);
    EXPECT_EQ(cmds[1].text.align, 0);
    EXPECT_TRUE(cmds[1].text.bold);
    EXPECT_FALSE(cmds[1].clipped);
}

TEST_F(TextDrawTest, ANameIsFittedToItsBoxOnOneLine) {
    // A 300-unit box (150 pixels): names shrink, then are cut; what is stored stays as it is.
    build(R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "Name", "components": [{"type": "UiRect", "size": [300, 100]},
        {"type": "Text", "text": "", "fontSize": 56, "minFontSize": 40, "align": "left"}]}]}]})");
    auto* text = obj("Name").getComponent<engine::Text>();
    struct Case {
        std::string stored;
        bool cut;
    };
    const Case cases[] = {
        {"Ann", false},
        {"Ann\nLee", false},
        {"Александра", false},
        {"Bartholomew Fitzgerald the Third", true},
        {"国国国国国国国国国国国国国国国国", true},
        {"👨‍👩‍👧👨‍👩‍👧👨‍👩‍👧👨‍👩‍👧👨‍👩‍👧👨‍👩‍👧👨‍👩‍👧👨‍👩‍👧👨‍👩‍👧", true},
    };
    for (const Case& c : cases) {
        // One component is used for all the names, so a fit found for one name must not carry over
        // to the next.
        text->setText(c.stored);
        const engine::UiTextCommand& t = onlyText();
        EXPECT_EQ(text->text(), c.stored) << "the component keeps the stored value";
        EXPECT_EQ(t.text.find('\n'), std::string::npos) << c.stored;
        EXPECT_LE(shapedWidth(t), t.max.x - t.min.x + 0.01f) << c.stored;
        // The font size of 56 and the minimum of 40 are canvas units, so the drawn size must lie
        // between 20 and 28 pixels.
        EXPECT_GE(t.pixelSize, 20.0f) << "never below the minimum: " << c.stored;
        EXPECT_LE(t.pixelSize, 28.0f);
        // The ellipsis is one character but three bytes in UTF-8, hence the last three bytes; the
        // length test comes first so that the subtraction cannot wrap on a shorter text.
        const bool ellipsis = t.text.size() >= 3 && t.text.substr(t.text.size() - 3) == "…";
        EXPECT_EQ(ellipsis, c.cut) << c.stored << " drawn as " << t.text;
    }
    text->setText("Ann\nLee");
    // The line break is drawn as a space, which keeps both words on the one line.
    EXPECT_EQ(onlyText().text, "Ann Lee");
}

TEST_F(TextDrawTest, WithoutTheFacesTextIsLeftOutAndReported) {
    // The folder is set before the scene is built; the error must name it, and only the panel's
    // command remains.
    ui->setFontFolder("/nonexistent/fonts");
    build(kLabel);
    ui->buildDrawList();
    ASSERT_EQ(ui->drawList().commands.size(), 1u) << "the box still draws";
    EXPECT_TRUE(anyErrorContains("/nonexistent/fonts"));
}

TEST_F(TextDrawTest, HeadlessFramesBuildNoDrawList) {
    build(kLabel);
    // Without rendering, frames leave the list empty; one frame after setRendering(true) fills it
    // with the panel and the text.
    rt.runFrames(3);
    EXPECT_TRUE(ui->drawList().commands.empty());
    rt.setRendering(true);
    rt.runFrames(1);
    EXPECT_EQ(ui->drawList().commands.size(), 2u);
}

TEST_F(TextDrawTest, BadAlignIsReported) {
    build(R"({"objects": [{"name": "T", "components": [{"type": "Text", "align": "middle"}]}]})");
    EXPECT_TRUE(anyErrorContains("align"));
}

}  // namespace
