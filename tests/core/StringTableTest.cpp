// The texts the player reads: a language's table over the English one, English texts of the
// scenes turned into the player's language, the system's languages matched to the tables, and
// broken tables reported without losing what could be read.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/StringTable.h"
#include "engine/core/Trace.h"

namespace fs = std::filesystem;

namespace {

class StringTableTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("getaway-locale-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        log.setEcho(false);
        log.setConsole(false);
        trace.setSink([this](const engine::Json& r) {
            if (r.value("kind", "") == "error") errors.push_back(r.value("line", ""));
        });
        log.setTrace(&trace);
    }
    void TearDown() override { fs::remove_all(dir); }
    void write(const std::string& lang, const std::string& body) { std::ofstream(dir / (lang + ".json")) << body; }
    void load(const std::string& lang) { table.load(dir.string(), lang, log); }

    fs::path dir;
    engine::Log log;
    engine::Trace trace;
    std::vector<std::string> errors;
    engine::StringTable table;
};

const char* kEnglish = R"({"menu.play": "PLAY", "menu.level": "LEVEL : ", "menu.share": "SHARE", "popup.ok": "OK", "name.ok": "OK"})";

TEST_F(StringTableTest, ALanguageFallsBackToEnglishKeyByKeyAndSceneTextsFollowTheKeys) {
    write("en", kEnglish);
    write("de", R"({"menu.play": "SPIELEN", "menu.level": "STUFE : ", "name.ok": "OK!"})");
    load("de");
    EXPECT_TRUE(errors.empty()) << errors.front();
    EXPECT_EQ(table.language(), "de");
    EXPECT_EQ(table.text("menu.play"), "SPIELEN");
    EXPECT_EQ(table.text("menu.level"), "STUFE : ") << "the space before the number is part of the text";
    EXPECT_EQ(table.text("menu.share"), "SHARE") << "a text the language lacks is shown in English";
    EXPECT_EQ(table.text("menu.nope"), "menu.nope") << "an unknown key shows itself, so the gap is seen";

    EXPECT_EQ(table.translate("PLAY"), "SPIELEN");
    EXPECT_EQ(table.translate("SHARE"), "SHARE");
    EXPECT_EQ(table.translate("pirson123"), "pirson123") << "a name is no text of the table";
    EXPECT_EQ(table.translate("play"), "play") << "texts match exactly";
    // Two keys with one English text: the first key in order decides, whatever the file's order.
    EXPECT_EQ(table.keyOf("OK"), "name.ok");
    EXPECT_EQ(table.translate("OK"), "OK!");
}

TEST_F(StringTableTest, EnglishReadsTheEnglishTableAlone) {
    write("en", kEnglish);
    write("de", R"({"menu.play": "SPIELEN"})");
    load("en");
    EXPECT_EQ(table.text("menu.play"), "PLAY");
    EXPECT_EQ(table.translate("PLAY"), "PLAY");
}

TEST_F(StringTableTest, BrokenTablesAreReportedAndWhatCouldBeReadStays) {
    struct Case {
        const char* what;
        const char* german;  ///< nullptr: no file
        const char* reported;
        const char* play;    ///< what "menu.play" then reads
    } cases[] = {
        {"no file for the language", nullptr, "no text table", "PLAY"},
        {"not JSON", "{\"menu.play\": ", "not valid JSON", "PLAY"},
        {"a list, not an object", "[\"SPIELEN\"]", "not a JSON object", "PLAY"},
        {"a number for a text", R"({"menu.play": 5, "menu.share": "TEILEN"})", "'menu.play' is not a text", "PLAY"},
        {"a key English lacks", R"({"menu.play": "SPIELEN", "menu.plya": "X"})", "'menu.plya' has no English text", "SPIELEN"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        errors.clear();
        fs::remove(dir / "de.json");
        write("en", kEnglish);
        if (c.german) write("de", c.german);
        load("de");
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find(c.reported), std::string::npos) << errors[0];
        EXPECT_EQ(table.text("menu.play"), c.play);
    }
    errors.clear();
    fs::remove(dir / "en.json");
    load("en");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(table.text("menu.play"), "menu.play");
    EXPECT_EQ(table.translate("PLAY"), "PLAY") << "without tables the scenes' own texts show";
}

TEST(ChoosingALanguage, TheSystemsFirstLanguageWithATableWinsElseEnglish) {
    const std::vector<std::string> have = {"de", "en"};
    struct Case {
        std::vector<std::string> preferred;
        const char* chosen;
    } cases[] = {
        {{"de_DE"}, "de"},
        {{"de-AT"}, "de"},
        {{"de_CH.UTF-8"}, "de"},
        {{"DE"}, "de"},
        {{"fr_FR", "de_DE", "en_US"}, "de"},
        {{"en_GB", "de_DE"}, "en"},
        {{"fr_FR"}, "en"},
        {{"C"}, "en"},
        {{"POSIX"}, "en"},
        {{""}, "en"},
        {{}, "en"},
    };
    for (const Case& c : cases) {
        std::string list;
        for (const auto& p : c.preferred) list += p + " ";
        EXPECT_EQ(engine::StringTable::choose(c.preferred, have), c.chosen) << list;
    }
    EXPECT_EQ(engine::StringTable::choose({"de_DE"}, {"en"}), "en");
}

TEST_F(StringTableTest, TheLanguagesAreTheTablesInTheFolder) {
    write("en", kEnglish);
    write("de", "{}");
    std::ofstream(dir / "README.txt") << "not a table";
    EXPECT_EQ(engine::StringTable::available(dir.string()), (std::vector<std::string>{"de", "en"}));
    EXPECT_TRUE(engine::StringTable::available((dir / "nope").string()).empty());
}

}  // namespace
