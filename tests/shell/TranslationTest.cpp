// The texts in the player's language: every text the scenes show is in the English table, every
// language has a text for every key, the language switches what the menu says, and every
// language's texts fit their boxes (shrunk at most, never cut) on every screen shape the game
// runs on, each button's label clear of its button's edges and at its row's size. A
// right-to-left language mirrors the screens' layout. The settings button fits the menu's
// layout on each shape.
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Platform.h"
#include "engine/core/StringTable.h"
#include "engine/text/TextLayout.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiRect.h"
#include "tests/shell/AppRoad.h"

namespace fs = std::filesystem;

namespace {

const fs::path kLocale = fs::path(GETAWAY_ASSETS_DIR) / "locale";
const engine::Vec2 kScreens[] = {{540, 960}, {540, 1170}, {375, 667}, {1024, 768}, {1280, 540}};
/// The texts are also checked on phones held either way round.
const engine::Vec2 kTextScreens[] = {{540, 960}, {540, 1170}, {375, 667}, {1024, 768},
                                     {1280, 540}, {390, 844}, {844, 390}, {932, 430}};

nlohmann::ordered_json readJson(const fs::path& p) {
    std::ifstream in(p);
    return nlohmann::ordered_json::parse(in, nullptr, false);
}

/// Every "text" and "placeholder" of a scene or template file.
void collectTexts(const nlohmann::ordered_json& j, std::vector<std::string>& out) {
    if (j.is_object()) {
        for (const auto& [k, v] : j.items()) {
            if ((k == "text" || k == "placeholder") && v.is_string() && !v.get<std::string>().empty()) out.push_back(v);
            else collectTexts(v, out);
        }
    } else if (j.is_array()) {
        for (const auto& v : j) collectTexts(v, out);
    }
}

TEST(TextTables, EverySceneTextIsInTheEnglishTableAndEveryLanguageHasEveryKey) {
    const auto english = readJson(kLocale / "en.json");
    ASSERT_TRUE(english.is_object());
    std::set<std::string> englishTexts;
    for (const auto& [k, v] : english.items()) englishTexts.insert(v.get<std::string>());
    for (const char* folder : {"scenes", "templates"}) {
        // Templates may sit in subfolders (the scenery's props do).
        for (const auto& e : fs::recursive_directory_iterator(fs::path(GETAWAY_ASSETS_DIR) / folder)) {
            if (!e.is_regular_file() || e.path().extension() != ".json") continue;
            std::vector<std::string> texts;
            collectTexts(readJson(e.path()), texts);
            for (const std::string& t : texts)
                EXPECT_TRUE(englishTexts.count(t)) << e.path().filename() << ": \"" << t << "\" is not in en.json";
        }
    }
    const std::vector<std::string> languages = engine::StringTable::available(kLocale.string());
    EXPECT_GE(languages.size(), 2u);
    for (const std::string& lang : languages) {
        const auto table = readJson(kLocale / (lang + ".json"));
        ASSERT_TRUE(table.is_object()) << lang;
        for (const auto& [key, text] : english.items()) {
            ASSERT_TRUE(table.contains(key)) << lang << " has no text for " << key;
            const std::string t = table[key], en = text;
            // Labels that a number follows keep their space.
            EXPECT_EQ(!t.empty() && t.back() == ' ', !en.empty() && en.back() == ' ') << lang << " " << key;
        }
        for (const auto& [key, text] : table.items()) {
            std::string_view base;
            const bool plural = engine::StringTable::isPluralForm(key, &base) && english.contains(std::string(base));
            EXPECT_TRUE(english.contains(key) || plural) << lang << ": " << key;
            // A plural form says its number, as the text it stands for does.
            if (plural) {
                EXPECT_NE(text.get<std::string>().find("{n}"), std::string::npos) << lang << ": " << key;
            }
        }
    }
}

class Translation : public AppRoad {
protected:
    void setScreen(engine::Vec2 s) { static_cast<engine::HeadlessPlatform&>(rt().platform()).setScreenSize(s); }
    /// The label of a button (its "Label" child's text).
    std::string labelOf(const std::string& button) {
        engine::Object* b = object(button);
        for (engine::Object* c : b ? b->children() : std::vector<engine::Object*>{})
            if (auto* t = c->getComponent<engine::Text>()) return t->text();
        return {};
    }
    /// No text on screen is cut short, and every line stays on the screen.
    void expectNothingCut(const std::string& where, engine::Vec2 screen) {
        engine::UiSystem* ui = rt().system<engine::UiSystem>();
        ui->buildDrawList();
        const auto table = readJson(kLocale / ((language.empty() ? "en" : language) + ".json"));
        std::set<std::string> texts;
        for (const auto& [k, v] : table.items()) texts.insert(v.get<std::string>());
        int seen = 0;
        for (const engine::UiDrawCommand& c : ui->drawList().commands) {
            if (c.kind != engine::UiDrawCommand::Kind::Text || c.text.wrap) continue;
            const std::string& t = c.text.text;
            ++seen;
            const bool ellipsis = t.size() >= 3 && t.compare(t.size() - 3, 3, "\xE2\x80\xA6") == 0;
            EXPECT_FALSE(ellipsis && !texts.count(t)) << where << ": \"" << t << "\" is cut";
            EXPECT_GE(c.text.min.x, -0.5f) << where << ": \"" << t << "\" leaves the screen";
            EXPECT_LE(c.text.max.x, screen.x + 0.5f) << where << ": \"" << t << "\" leaves the screen";
        }
        EXPECT_GT(seen, 0) << where;
        expectLabelsFitTheirButtons(where);
    }
    /// `drawn` is the label `text` as drawn: the whole text, or its start cut short with an ellipsis
    /// (a popup over a row of buttons draws its own texts inside their frames too).
    static bool labelDrawn(const std::string& drawn, const std::string& text) {
        if (drawn == text) return true;
        const std::string ellipsis = "\xE2\x80\xA6";
        return drawn.size() > ellipsis.size() && drawn.ends_with(ellipsis) &&
               text.starts_with(drawn.substr(0, drawn.size() - ellipsis.size()));
    }
    /// Every button's label on screen keeps clear of its button's sides (a visible margin of
    /// 6 % of the button's height on each), and the labels of one row of like buttons (one parent,
    /// one shape) are drawn at one size.
    void expectLabelsFitTheirButtons(const std::string& where) {
        engine::UiSystem* ui = rt().system<engine::UiSystem>();
        engine::text::TextEngine* text = ui->textEngine();
        ASSERT_NE(text, nullptr);
        std::vector<engine::Button*> buttons;
        for (engine::Object* root : rt().roots()) root->getComponentsInChildren(buttons);
        struct Row {
            const engine::Object* parent;
            engine::Vec2 shape;
            float size;
            std::string first;
        };
        std::vector<Row> rows;
        for (engine::Button* b : buttons) {
            engine::Object& o = b->object();
            if (!o.activeInHierarchy()) continue;
            const engine::Rect frame = o.getComponent<engine::UiRect>()->screenRect();
            for (engine::Object* child : o.children()) {
                const auto* label = child->getComponent<engine::Text>();
                if (!label || !child->activeInHierarchy() || label->text().empty() || label->wrap) continue;
                const engine::UiTextCommand* drawn = nullptr;
                for (const engine::UiDrawCommand& c : ui->drawList().commands)
                    if (c.kind == engine::UiDrawCommand::Kind::Text && c.text.min.x >= frame.min.x - 0.5f &&
                        c.text.max.x <= frame.max.x + 0.5f && c.text.min.y >= frame.min.y - 0.5f &&
                        c.text.max.y <= frame.max.y + 0.5f && !c.text.wrap && labelDrawn(c.text.text, label->text()))
                        drawn = &c.text;
                if (!drawn) continue;  // off screen, or too small a frame to draw in
                const std::string what = where + ": " + o.name() + " \"" + drawn->text + "\"";
                const auto style = drawn->bold ? engine::text::Style::Bold : engine::text::Style::Regular;
                const engine::text::ShapedLine& line = text->shaper().shape(drawn->text, int(drawn->pixelSize), style);
                const float x0 = engine::text::lineStart(drawn->align, line.rtl || drawn->startRight, drawn->min.x,
                                                         drawn->max.x, line.width);
                const float gap = 0.06f * frame.height();
                EXPECT_GE(x0, frame.min.x + gap) << what << " touches its button's edge";
                EXPECT_LE(x0 + line.width, frame.max.x - gap) << what << " touches its button's edge";
                const engine::UiRect* shape = o.getComponent<engine::UiRect>();
                if (shape->stretch) continue;
                bool found = false;
                for (const Row& r : rows) {
                    if (r.parent != o.parent() || r.shape != shape->size) continue;
                    found = true;
                    EXPECT_EQ(drawn->pixelSize, r.size) << what << " is not at the size of its row's \"" << r.first << "\"";
                }
                if (!found) rows.push_back({o.parent(), shape->size, drawn->pixelSize, drawn->text});
            }
        }
    }
};

TEST_F(Translation, TheLanguageSwitchesWhatTheMenuSays) {
    struct Case {
        const char* language;
        std::vector<std::string> texts;  ///< level label, play, leaderboard, settings, a switch
    } cases[] = {
        {"", {"LEVEL : 1", "PLAY", "LEADERBOARD", "SETTINGS", "ON"}},
        {"en", {"LEVEL : 1", "PLAY", "LEADERBOARD", "SETTINGS", "ON"}},
        {"de", {"STUFE : 1", "SPIELEN", "BESTENLISTE", "EINSTELLUNGEN", "AN"}},
        {"pt-BR", {"FASE : 1", "JOGAR", "RANKING", "CONFIGURAÇÕES", "SIM"}},
        {"ru", {"УРОВЕНЬ : 1", "ИГРАТЬ", "РЕЙТИНГ", "НАСТРОЙКИ", "ВКЛ"}},
        {"ja", {"レベル : 1", "プレイ", "ランキング", "設定", "オン"}},
        {"ar", {"المستوى : 1", "العب", "المتصدرون", "الإعدادات", "تشغيل"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        language = c.language;
        reachMenu();
        click("SettingsButton");
        rt().runSeconds(0.6);
        EXPECT_EQ((std::vector<std::string>{textOf("LevelText"), labelOf("StartButton"), labelOf("RankButton"),
                                            labelOf("SettingsButton"), textOf("MusicValue")}),
                  c.texts);
    }
}

TEST_F(Translation, EveryScreenFitsItsTextsInEveryLanguageOnEveryScreenShape) {
    for (const std::string& lang : engine::StringTable::available(kLocale.string())) {
        language = lang;
        for (const engine::Vec2 s : kTextScreens) {
            const std::string size = lang + " " + std::to_string(int(s.x)) + "x" + std::to_string(int(s.y));
            setUpRun();
            setScreen(s);
            rt().loadSceneNow("GDPR");
            rt().runFrames(2);
            expectNothingCut(size + " consent", s);
            click("YesButton");
            rt().runFrames(2);
            expectNothingCut(size + " consent: yes", s);
            rt().loadSceneNow("GDPR");
            rt().runFrames(2);
            click("NoButton");
            rt().runFrames(2);
            expectNothingCut(size + " consent: no", s);

            rt().loadSceneNow("Menu");
            rt().runFrames(2);
            expectNothingCut(size + " menu", s);
            for (const auto& [opener, closer] : {std::pair{"SettingsButton", "SettingsCloseButton"},
                                                 {"ChangeNameButton", "NameCloseButton"}, {"RankButton", "RankCloseButton"}}) {
                click(opener);
                rt().runSeconds(0.6);
                expectNothingCut(size + " " + opener, s);
                click(closer);
                rt().runSeconds(0.4);
            }
            for (const char* scene : {"AppodealDemo", "LoadGame", "Game", "GameWin", "GameOver"}) {
                rt().loadSceneNow(scene);
                rt().runFrames(1);
                expectNothingCut(size + " " + scene, s);
            }
        }
    }
}

TEST_F(Translation, TheSettingsButtonFitsTheMenusLayoutOnEveryScreenShape) {
    for (const engine::Vec2 s : kScreens) {
        SCOPED_TRACE(testing::Message() << s.x << "x" << s.y);
        setUpRun();
        setScreen(s);
        rt().loadSceneNow("Menu");
        rt().runFrames(2);
        const engine::Rect settings = object("SettingsButton")->getComponent<engine::UiRect>()->screenRect();
        EXPECT_GE(settings.min.x, 0.0f);
        EXPECT_GE(settings.min.y, 0.0f);
        EXPECT_LE(settings.max.x, s.x);
        EXPECT_LE(settings.max.y, s.y);
        EXPECT_GE(settings.max.x - settings.min.x, 44.0f) << "big enough to touch";
        std::vector<engine::Button*> buttons;
        for (engine::Object* root : rt().roots()) root->getComponentsInChildren(buttons);
        int others = 0;
        for (engine::Button* b : buttons) {
            engine::Object& o = b->object();
            if (o.name() == "SettingsButton" || !o.activeInHierarchy()) continue;
            ++others;
            const engine::Rect r = o.getComponent<engine::UiRect>()->screenRect();
            const bool apart = r.max.x <= settings.min.x || r.min.x >= settings.max.x || r.max.y <= settings.min.y ||
                               r.min.y >= settings.max.y;
            EXPECT_TRUE(apart) << "SettingsButton overlaps " << o.name();
        }
        EXPECT_GE(others, 5);
    }
}

TEST_F(Translation, TheSettingsPopupsControlsAndValueStayApartOnEveryScreenShape) {
    // Buttons grow to the minimum touch size on small screens; they must not grow over each other
    // or over the volume they frame.
    for (const engine::Vec2 s : kScreens) {
        SCOPED_TRACE(testing::Message() << s.x << "x" << s.y);
        setUpRun();
        setScreen(s);
        rt().loadSceneNow("Menu");
        rt().runFrames(2);
        click("SettingsButton");
        rt().runSeconds(0.6);
        const engine::Rect panel = object("SettingsPanel")->getComponent<engine::UiRect>()->screenRect();
        EXPECT_GE(panel.min.x, 0.0f);
        EXPECT_GE(panel.min.y, 0.0f);
        EXPECT_LE(panel.max.x, s.x);
        EXPECT_LE(panel.max.y, s.y);
        const std::vector<std::string> parts = {"VolumeLabel", "VolumeDownButton", "VolumeValue", "VolumeUpButton",
                                                "MusicLabel",  "MusicButton",      "EffectsLabel", "EffectsButton",
                                                "FullscreenLabel", "FullscreenButton", "PersonalisedAdsLabel",
                                                "PersonalisedAdsButton", "SettingsCloseButton"};
        std::vector<engine::Rect> rects;
        for (const std::string& p : parts) rects.push_back(object(p)->getComponent<engine::UiRect>()->screenRect());
        for (size_t i = 0; i < rects.size(); ++i) {
            for (size_t j = i + 1; j < rects.size(); ++j) {
                const engine::Rect& a = rects[i];
                const engine::Rect& b = rects[j];
                const bool apart = a.max.x <= b.min.x + 0.5f || b.max.x <= a.min.x + 0.5f || a.max.y <= b.min.y + 0.5f ||
                                   b.max.y <= a.min.y + 0.5f;
                EXPECT_TRUE(apart) << parts[i] << " overlaps " << parts[j];
            }
        }
    }
}

}  // namespace

namespace {

class Mirroring : public Translation {
protected:
    /// Screen rects of `names` on the menu (and its settings popup) and in the level, in `lang`.
    std::vector<engine::Rect> rectsIn(const std::string& lang, const std::vector<std::string>& menu,
                                      const std::vector<std::string>& level, engine::Vec2 screen) {
        language = lang;
        setUpRun();
        setScreen(screen);
        rt().loadSceneNow("Menu");
        rt().runFrames(2);
        click("SettingsButton");
        rt().runSeconds(0.6);
        std::vector<engine::Rect> out;
        for (const std::string& n : menu) out.push_back(object(n)->getComponent<engine::UiRect>()->screenRect());
        rt().loadSceneNow("Game");
        rt().runFrames(2);
        for (const std::string& n : level) out.push_back(object(n)->getComponent<engine::UiRect>()->screenRect());
        return out;
    }
};

TEST_F(Mirroring, ARightToLeftLanguageLaysEveryScreenOutMirroredAndLeftToRightOnesDoNot) {
    // The name bar's EDIT, a row of menu buttons, the settings' close button and a switch, the
    // leaderboard's columns and the level's MENU and RETRY: each where the English screen has it,
    // seen in a mirror.
    const std::vector<std::string> menu = {"NameText", "ChangeNameButton", "RateButton", "MoreButton",
                                           "SettingsCloseButton", "MusicButton", "MusicLabel", "VolumeDownButton"};
    const std::vector<std::string> level = {"MenuButton", "RetryButton"};
    for (const engine::Vec2 s : {engine::Vec2(540, 960), engine::Vec2(1280, 540)}) {
        SCOPED_TRACE(testing::Message() << s.x << "x" << s.y);
        const std::vector<engine::Rect> en = rectsIn("en", menu, level, s);
        const std::vector<engine::Rect> ar = rectsIn("ar", menu, level, s);
        const std::vector<engine::Rect> de = rectsIn("de", menu, level, s);
        for (size_t i = 0; i < en.size(); ++i) {
            const std::string name = i < menu.size() ? menu[i] : level[i - menu.size()];
            EXPECT_NEAR(ar[i].min.x, s.x - en[i].max.x, 1.0f) << name;
            EXPECT_NEAR(ar[i].max.x, s.x - en[i].min.x, 1.0f) << name;
            EXPECT_NEAR(ar[i].min.y, en[i].min.y, 0.5f) << name;
            EXPECT_NEAR(de[i].min.x, en[i].min.x, 0.5f) << name << " moved in a left-to-right language";
        }
        EXPECT_LT(ar[1].max.x, ar[0].min.x + 1.0f) << "EDIT stands before the name, on its left";
    }
}

TEST_F(Mirroring, AMirroredScreenStartsEveryLineAtTheRightWhateverItsScript) {
    // The player's own name (Latin) and the Arabic labels line up at the right edge.
    language = "ar";
    setUpRun();
    setScreen({540, 960});
    rt().settings().setString("username", "pirson528");
    rt().loadSceneNow("Menu");
    rt().runFrames(2);
    engine::UiSystem* ui = rt().system<engine::UiSystem>();
    ui->buildDrawList();
    const engine::Rect bar = object("NameText")->getComponent<engine::UiRect>()->screenRect();
    bool seen = false;
    for (const engine::UiDrawCommand& c : ui->drawList().commands) {
        if (c.kind != engine::UiDrawCommand::Kind::Text || c.text.text != "pirson528") continue;
        seen = true;
        const auto& line = ui->textEngine()->shaper().shape(c.text.text, int(c.text.pixelSize), engine::text::Style::Bold);
        const float x0 = engine::text::linePen(line, c.text.align, c.text.min.x, c.text.max.x, false, 0, c.text.startRight);
        EXPECT_NEAR(x0 + line.width, bar.max.x, 2.0f) << "the name ends at the bar's right side";
    }
    EXPECT_TRUE(seen);
}

}  // namespace
