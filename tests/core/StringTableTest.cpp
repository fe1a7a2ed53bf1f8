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

// Runs the string table against small JSON files written to a temporary folder, and checks the
// static language choice and plural rules without any files. A fixture test writes its tables
// first and then loads a language, because loading reads the folder. The log passes its records to
// a trace whose sink keeps the error lines, so a test sees both what was read and what was
// reported. The table and the collected errors last for the whole test, so one that loads
// repeatedly clears the errors itself.
class StringTableTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test's name keep tests that run at the same time out of each
        // other's folders.
        dir = fs::temp_directory_path() / ("getaway-locale-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Process ids come round again, so a folder left by an interrupted run could otherwise
        // lend its tables to this test.
        fs::remove_all(dir);
        fs::create_directories(dir);
        log.setEcho(false);
        log.setConsole(false);
        // Records of other kinds are dropped, so an empty list means no error was reported, not
        // that nothing was logged.
        trace.setSink([this](const engine::Json& r) {
            if (r.value("kind", "") == "error") errors.push_back(r.value("line", ""));
        });
        log.setTrace(&trace);
    }
    void TearDown() override { fs::remove_all(dir); }
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // before a load follows. An existing table is overwritten.
    void write(const std::string& lang, const std::string& body) { std::ofstream(dir / (lang + ".json")) << body; }
    void load(const std::string& lang) { table.load(dir.string(), lang, log); }

    fs::path dir;
    engine::Log log;
    engine::Trace trace;
    std::vector<std::string> errors;
    engine::StringTable table;
};

// Two keys share the text "OK", and popup.ok stands before name.ok here although it sorts after
// it. That lets a test tell key order from file order.
const char* kEnglish = R"({"menu.play": "PLAY", "menu.level": "LEVEL : ", "menu.share": "SHARE", "popup.ok": "OK", "name.ok": "OK"})";

TEST_F(StringTableTest, ALanguageFallsBackToEnglishKeyByKeyAndSceneTextsFollowTheKeys) {
    write("en", kEnglish);
    // menu.share and popup.ok are left out on purpose: the first shows the fallback to English,
    // the second makes the choice between the two "OK" keys visible.
    write("de", R"({"menu.play": "SPIELEN", "menu.level": "STUFE : ", "name.ok": "OK!"})");
    load("de");
    // The message is built only when the check fails, and then the list has a first element to
    // read.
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
    // Had popup.ok been chosen, its missing German text would have left "OK".
    EXPECT_EQ(table.translate("OK"), "OK!");
}

TEST_F(StringTableTest, EnglishReadsTheEnglishTableAlone) {
    write("en", kEnglish);
    // A German table lies beside the English one, so a load that mixed them would show "SPIELEN".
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
        // Takes away the table of the case before, so a case with nullptr really has no file.
        // Removing a missing file is no error.
        fs::remove(dir / "de.json");
        write("en", kEnglish);
        if (c.german) write("de", c.german);
        load("de");
        // Each fault must give exactly one report; the assertion also guards the read of errors[0]
        // below.
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find(c.reported), std::string::npos) << errors[0];
        EXPECT_EQ(table.text("menu.play"), c.play);
    }
    errors.clear();
    fs::remove(dir / "en.json");
    load("en");
    ASSERT_EQ(errors.size(), 1u);
    // The last case had left "SPIELEN" in this table, so the key showing itself also proves that a
    // load drops what was there before.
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
    // The order of preference decides, not the order of the tables: French has no table and is
    // passed over for German, while en_GB ahead of de_DE gives English.
    for (const Case& c : cases) {
        std::string list;
        for (const auto& p : c.preferred) list += p + " ";
        EXPECT_EQ(engine::StringTable::choose(c.preferred, have), c.chosen) << list;
    }
    // German is wanted but only English is there, so the fallback applies.
    EXPECT_EQ(engine::StringTable::choose({"de_DE"}, {"en"}), "en");
}

TEST(ChoosingALanguage, ARegionOrScriptWithoutATableOfItsOwnFindsItsLanguages) {
    const std::vector<std::string> have = {"ar", "de", "en", "pt-BR", "zh-Hans"};
    struct Case {
        const char* locale;
        const char* chosen;  ///< "" for none
    } cases[] = {
        {"pt_BR.UTF-8", "pt-BR"}, {"pt-BR", "pt-BR"}, {"pt_PT", "pt-BR"}, {"pt", "pt-BR"},
        {"zh_CN.UTF-8", "zh-Hans"}, {"zh-Hans-CN", "zh-Hans"}, {"zh_SG", "zh-Hans"}, {"zh", "zh-Hans"},
        {"zh_TW", ""}, {"zh-Hant", ""}, {"zh_HK.UTF-8", ""}, {"ar_EG", "ar"}, {"de@euro", "de"}, {"fr", ""},
    };
    // Mainland China and Singapore write the simplified script and get zh-Hans. Taiwan, Hong Kong
    // and zh-Hant use the traditional one, so they get no match rather than the wrong script.
    for (const Case& c : cases) EXPECT_EQ(engine::StringTable::match(c.locale, have), c.chosen) << c.locale;
    // zh_TW finds nothing, so the search goes on to pt_PT, which accepts pt-BR, before English is
    // considered.
    EXPECT_EQ(engine::StringTable::choose({"zh_TW", "pt_PT"}, have), "pt-BR");
}

TEST(PluralForms, EachLanguagePicksTheFormItsGrammarUsesAfterANumber) {
    struct Case {
        const char* language;
        std::vector<std::pair<long long, const char*>> forms;
    } cases[] = {
        {"en", {{0, "other"}, {1, "one"}, {2, "other"}, {21, "other"}}},
        {"de", {{1, "one"}, {83, "other"}}},
        {"fr", {{0, "one"}, {1, "one"}, {2, "other"}}},
        {"pt-BR", {{0, "one"}, {1, "one"}, {2, "other"}}},
        {"ru", {{1, "one"}, {2, "few"}, {4, "few"}, {5, "many"}, {11, "many"}, {12, "many"}, {21, "one"},
                {22, "few"}, {111, "many"}, {0, "many"}}},
        {"ar", {{0, "zero"}, {1, "one"}, {2, "two"}, {3, "few"}, {10, "few"}, {11, "many"}, {99, "many"},
                {100, "other"}, {103, "few"}}},
        {"ja", {{1, "other"}, {2, "other"}}},
        {"zh-Hans", {{1, "other"}}},
    };
    // Russian looks at the last two digits before the last one: 21 is "one", but 11 and 111 are
    // "many". Arabic also goes by the last two, so 103 counts like 3 and is "few".
    for (const Case& c : cases)
        for (const auto& [n, form] : c.forms)
            EXPECT_STREQ(engine::StringTable::pluralClass(c.language, n), form) << c.language << " " << n;
}

TEST_F(StringTableTest, ACountedTextTakesItsNumbersFormElseTheTextItself) {
    write("en", R"({"rank.levels_won": "{n} won"})");
    // There is no ".many" form here, so numbers of that class must use the plain key's text.
    write("ru", R"({"rank.levels_won": "{n} уровней", "rank.levels_won.one": "{n} уровень",
                    "rank.levels_won.few": "{n} уровня"})");
    load("ru");
    EXPECT_TRUE(errors.empty()) << "plural forms of a key English has are no strangers";
    EXPECT_EQ(table.counted("rank.levels_won", 1), "1 уровень");
    // 23 ends in 3 and takes "few"; 85 below is "many" and falls back to the plain text.
    EXPECT_EQ(table.counted("rank.levels_won", 23), "23 уровня");
    EXPECT_EQ(table.counted("rank.levels_won", 85), "85 уровней");
    load("en");
    EXPECT_EQ(table.counted("rank.levels_won", 1), "1 won");
}

TEST_F(StringTableTest, TheLanguagesAreTheTablesInTheFolder) {
    write("en", kEnglish);
    write("de", "{}");
    std::ofstream(dir / "README.txt") << "not a table";
    // The names come back sorted and without their extension, though en was written first. An
    // empty table still counts as a language.
    EXPECT_EQ(engine::StringTable::available(dir.string()), (std::vector<std::string>{"de", "en"}));
    EXPECT_TRUE(engine::StringTable::available((dir / "nope").string()).empty());
}

}  // namespace
