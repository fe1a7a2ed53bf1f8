// Names in any script, as the menu, the change-name popup and the leaderboard's own row show
// them, on every screen shape the game runs on: each text stays inside its box and on the
// screen, and the name never runs under the EDIT button.
#include <string>
#include <vector>

#include "engine/core/Platform.h"
#include "engine/text/TextLayout.h"
#include "tests/shell/AppRoad.h"
#include "tests/shell/DrawnTexts.h"

namespace {

class NameFit : public AppRoad {
protected:
    void expectTextsFit(const std::string& where, engine::Vec2 screen) {
        drawn::expectTextsFit(*rt().system<engine::UiSystem>(), where, screen);
    }
    /// The name's drawn extent and the EDIT button's background on the menu.
    void expectNameClearOfEdit(const std::string& where) {
        engine::UiSystem* ui = rt().system<engine::UiSystem>();
        ui->buildDrawList();
        const auto& cmds = ui->drawList().commands;
        const engine::UiTextCommand* name = nullptr;
        const engine::UiRectCommand* edit = nullptr;
        for (size_t i = 0; i < cmds.size(); ++i) {
            if (cmds[i].kind != engine::UiDrawCommand::Kind::Text) continue;
            if (cmds[i].text.text == "EDIT") {
                for (size_t j = i; j-- > 0;)
                    if (cmds[j].kind == engine::UiDrawCommand::Kind::Rect) {
                        edit = &cmds[j].rect;  // the button's background, drawn just before its label
                        break;
                    }
            } else if (!edit && i > 0 && cmds[i].text.min.y < cmds[i].text.max.y && cmds[i].text.align == 0) {
                name = &cmds[i].text;
            }
        }
        ASSERT_NE(name, nullptr) << where;
        ASSERT_NE(edit, nullptr) << where;
        engine::text::TextEngine* text = ui->textEngine();
        const auto& line = text->shaper().shape(name->text, int(name->pixelSize), engine::text::Style::Bold);
        const float x0 = engine::text::lineStart(name->align, line.rtl, name->min.x, name->max.x, line.width);
        EXPECT_LE(x0 + line.width, edit->min.x) << where << ": \"" << name->text << "\" runs under EDIT";
    }
};

TEST_F(NameFit, EveryNameFitsItsBoxOnEveryScreen) {
    const std::vector<std::string> names = {
        "Bartholomew Ångs", "WWWWWWWWWWWWWWWW", "国国国国国国国国国国国国国国国国", "محمد العربي الطويل",
        "Ali علي 42",       "क्षत्रिय श्रीमान",  "👨‍👩‍👧👨‍👩‍👧👨‍👩‍👧👨‍👩‍👧🇫🇷🇯🇵👍🏽👍🏽", "two\nlines",
    };
    const engine::Vec2 screens[] = {{540, 960}, {540, 1170}, {375, 667}, {1024, 768}, {1280, 540}};
    for (const engine::Vec2 screen : screens) {
        for (const std::string& name : names) {
            const std::string where = std::to_string(int(screen.x)) + "x" + std::to_string(int(screen.y)) + " " + name;
            setUpRun();
            auto* device = dynamic_cast<engine::HeadlessPlatform*>(&rt().platform());
            ASSERT_NE(device, nullptr);
            device->setScreenSize(screen);
            rt().settings().setString("username", name);
            rt().loadSceneNow("Menu");
            rt().runFrames(2);
            ASSERT_EQ(textOf("NameText"), name) << "shown as stored";
            expectNameClearOfEdit(where + " menu");
            expectTextsFit(where + " menu", screen);

            click("ChangeNameButton");
            rt().runSeconds(0.5);  // the popup grows in
            expectTextsFit(where + " change-name popup", screen);
            click("NameCloseButton");
            rt().runSeconds(0.5);

            click("RankButton");
            rt().runSeconds(0.5);
            ASSERT_EQ(textOf("MyName"), name);
            expectTextsFit(where + " leaderboard", screen);
        }
    }
}

}  // namespace
