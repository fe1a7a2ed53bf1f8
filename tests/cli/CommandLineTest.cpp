// The command line says no: every mistake ends the run with exit code 2 and one line on stderr
// that names the option, before anything runs. Help and version print and end with 0.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/AssetsFolder.h"
#include "shell/ReadFile.h"

namespace fs = std::filesystem;

namespace {

// What one run of the game left behind. The exit code starts at -1, which a normal exit can't
// give, so a run that never ended properly can't pass for 0 or 2.
struct GameRun {
    int exitCode = -1;
    std::string out, err;
};

// The process id in the name keeps test processes running at the same time apart. Within one
// process each call gives the same folder, so files from an earlier run are still there: a test
// that reads a trace has to remove the old one first.
fs::path scratch() {
    const fs::path dir = fs::temp_directory_path() / ("getaway_cli_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    return dir;
}

/// Runs the game binary headless with `args` in a scratch data folder.
GameRun runGame(const std::string& args, const std::string& env = "") {
    const fs::path dir = scratch();
    const fs::path out = dir / "out.txt", err = dir / "err.txt";
    const std::string cmd = env + " '" + GETAWAY_BINARY + "' --headless --data-dir '" + (dir / "data").string() + "' " +
                            args + " >'" + out.string() + "' 2>'" + err.string() + "'";
    const int status = std::system(cmd.c_str());
    GameRun r;
    // The status is in the form wait() uses, not the exit code itself: on Linux an exit with 2
    // comes back as 512, and WEXITSTATUS turns it into 2.
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = readFile(out);
    r.err = readFile(err);
    return r;
}

// One wrong command line, written as shell text for runGame().
struct BadCase {
    const char* args;
    const char* names;  ///< what the one line must mention
};

}  // namespace

TEST(CommandLine, EveryMistakeIsOneLineNamingTheOptionAndExitCode2) {
    // Besides malformed values, the rows cover a missing value, an option given twice, two options
    // that exclude each other, a value on a flag that takes none, and numbers out of range:
    // 99999999999999999999 doesn't fit in 64 bits, and 99999 is above the highest port, 65535.
    const BadCase cases[] = {
        {"--frames -5", "--frames"},
        {"--frames 1.5", "--frames"},
        {"--frames 0", "--frames"},
        {"--frames abc", "--frames"},
        {"--frames 99999999999999999999", "--frames"},
        {"--frames", "--frames"},
        {"--seconds -1", "--seconds"},
        {"--seconds 1e3", "--seconds"},
        {"--seconds 100000", "--seconds"},
        {"--seconds 2 --frames 10", "--frames"},
        {"--seed -1", "--seed"},
        {"--seed 0x10", "--seed"},
        {"--seed 1.5", "--seed"},
        {"--size 100x100abc", "--size"},
        {"--size 10x10", "--size"},
        {"--size 540", "--size"},
        {"--size 540x-960", "--size"},
        {"--screenshot-after soon", "--screenshot-after"},
        {"--scene Nope", "--scene"},
        {"--until-scene Nope", "--until-scene"},
        {"--assets-dir /nonexistent", "--assets-dir"},
        {"--assets-dir /tmp", "--assets-dir"},
        {"--script /nonexistent.gscript", "--script"},
        {"--seconds", "--seconds"},
        {"--frames 5 --frames 6", "--frames"},
        {"--demo=1", "--demo"},
        {"--window", "--window"},
        {"--nope", "--nope"},
        {"stray", "stray"},
        {"--lang ../de", "--lang"},
        {"--lang de.json", "--lang"},
        {"--lang d", "--lang"},
        {"--lang", "--lang"},
        {"--help=x", "--help"},
        {"--leaderboard not-a-url", "--leaderboard"},
        {"--leaderboard ftp://x", "--leaderboard"},
        {"--leaderboard http://", "--leaderboard"},
        {"--leaderboard ''", "--leaderboard"},
        {"--leaderboard 'javascript:alert(1)'", "--leaderboard"},
        {"--leaderboard 'http://[::1'", "--leaderboard"},
        {"--leaderboard 'http://a b'", "--leaderboard"},
        {"--leaderboard http://host:99999", "--leaderboard"},
    };
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.args);
        const GameRun r = runGame(c.args);
        EXPECT_EQ(r.exitCode, 2) << r.err;
        // This must come before the newline check. On an empty text find() gives npos and size() -
        // 1 wraps round to the same value, so silence would pass as one line.
        ASSERT_FALSE(r.err.empty());
        // The first newline must also be the last character: "getaway: x\n" has 11 characters and
        // its newline at index 10. A second line would put the first newline earlier.
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "more than one line: " << r.err;
        // rfind() from position 0 can match only at the start, so this is a test for the prefix.
        EXPECT_EQ(r.err.rfind("getaway: ", 0), 0u) << r.err;
        EXPECT_NE(r.err.find(c.names), std::string::npos) << r.err;
        // The closing summary of a headless run on stdout would show that the game started in
        // spite of the mistake.
        EXPECT_EQ(r.out.find("headless run ended"), std::string::npos) << "it ran: " << r.out;
    }
}

TEST(CommandLine, AWrongDataFolderInTheEnvironmentIsAnError) {
    // The error has to name the variable, since no option was given that the player could correct.
    const GameRun r = runGame("--frames 1", "GETAWAY_ASSETS_DIR=/nonexistent");
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("GETAWAY_ASSETS_DIR"), std::string::npos) << r.err;
}

TEST(CommandLine, TheLanguageIsTheOneAskedForElseTheSystemsElseEnglish) {
    // Each run's menu label, as the trace reports it.
    const fs::path trace = scratch() / "trace.jsonl";
    const std::string menu = "--scene Menu --frames 3 --trace '" + trace.string() + "'";
    // Empties the variables that outrank LANG, so the locale of the machine running the tests
    // can't decide the language.
    const std::string noLocale = "LANGUAGE= LC_ALL= LC_MESSAGES= LANG=C";
    // The rows go down the order of choice: `--lang` beats a German system, then the system's list
    // is tried entry by entry. With nl:de there is no Dutch table, so German is used; with nl
    // alone it ends in English. zh_TW:ja gives Japanese, so the simplified Chinese table doesn't
    // stand in for zh_TW.
    struct Case {
        std::string env, args;
        const char* label;
    } cases[] = {
        {noLocale, "--lang de", "STUFE : 1"},
        {noLocale, "--lang en", "LEVEL : 1"},
        {"LANGUAGE=de_DE LANG=de_DE.UTF-8", "--lang en", "LEVEL : 1"},
        {"LANGUAGE= LC_ALL= LC_MESSAGES= LANG=de_AT.UTF-8", "", "STUFE : 1"},
        {"LANGUAGE=nl:de LANG=nl_NL.UTF-8", "", "STUFE : 1"},
        {"LANGUAGE=nl LANG=nl_NL.UTF-8", "", "LEVEL : 1"},
        {noLocale, "", "LEVEL : 1"},
        // A table is found by its language where the region or script has none of its own.
        {noLocale, "--lang DE", "STUFE : 1"},
        {noLocale, "--lang de_CH", "STUFE : 1"},
        {noLocale, "--lang pt", "FASE : 1"},
        {"LANGUAGE= LC_ALL= LC_MESSAGES= LANG=pt_PT.UTF-8", "", "FASE : 1"},
        {"LANGUAGE= LC_ALL= LC_MESSAGES= LANG=zh_CN.UTF-8", "", "关卡 : 1"},
        {"LANGUAGE=zh_TW:ja LANG=zh_TW.UTF-8", "", "レベル : 1"},
        {"LANGUAGE=fr_CA LANG=fr_CA.UTF-8", "", "NIVEAU\u00a0: 1"},
        {noLocale, "--lang ar", "المستوى : 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.env + " " + c.args);
        // Neighbouring rows often expect the same label, so a trace left from the row before could
        // hide a run that wrote none.
        fs::remove(trace);
        const GameRun r = runGame(menu + " " + c.args, c.env);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        const std::string lines = readFile(trace);
        // The quotes on both sides make the label the whole text: "LEVEL : 12" would not match.
        EXPECT_NE(lines.find(std::string("\"text\":\"") + c.label + "\""), std::string::npos) << "no \"" << c.label << "\"";
    }
}

TEST(CommandLine, ALanguageWhoseFaceIsNotInstalledPlaysInEnglishAndSaysSo) {
    // The CJK faces are a recommended package: without them Japanese would be boxes.
    const fs::path fonts = scratch() / "fonts-without-cjk";
    fs::create_directories(fonts);
    // Links every installed face except the CJK one into the folder. The targets are made absolute
    // because a relative link would be resolved from the folder it lies in, and names already
    // there are skipped because create_symlink() fails on them.
    for (const auto& e : fs::directory_iterator(fs::path(GETAWAY_BUILD_DIR) / "fonts"))
        if (e.path().filename() != "NotoSansCJK-Regular.ttc" && !fs::exists(fonts / e.path().filename()))
            fs::create_symlink(fs::absolute(e.path()), fonts / e.path().filename());
    const fs::path trace = scratch() / "trace.jsonl";
    for (const char* lang : {"ja", "zh-Hans"}) {
        SCOPED_TRACE(lang);
        fs::remove(trace);
        const GameRun r = runGame(std::string("--scene Menu --frames 3 --lang ") + lang + " --trace '" + trace.string() + "'",
                                  "GETAWAY_FONTS_DIR='" + fonts.string() + "'");
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_NE(r.err.find("need the face NotoSansCJK-Regular.ttc"), std::string::npos) << r.err;
        EXPECT_NE(readFile(trace).find("\"text\":\"LEVEL : 1\""), std::string::npos) << "not in English";
    }
    // The counter-check: with the usual fonts the same language gives no note and a Japanese
    // label, so the English above came from the missing face.
    fs::remove(trace);
    const GameRun withFaces = runGame("--scene Menu --frames 3 --lang ja --trace '" + trace.string() + "'");
    EXPECT_EQ(withFaces.err.find("need the face"), std::string::npos) << withFaces.err;
    EXPECT_NE(readFile(trace).find("レベル : 1"), std::string::npos);
}

// The system is set to German here, so the English label also shows that an unknown `--lang`
// doesn't fall back to the system's language.
TEST(CommandLine, ALanguageWithoutTextsPlaysInEnglishAndSaysSoInOneLine) {
    const fs::path trace = scratch() / "trace.jsonl";
    fs::remove(trace);
    const GameRun r = runGame("--scene Menu --frames 3 --lang xx --trace '" + trace.string() + "'",
                              "LANGUAGE=de LANG=de_DE.UTF-8");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // The note is the first line and the only one about the language; the run goes on as usual.
    EXPECT_EQ(r.err.rfind("getaway: --lang: no texts in 'xx', so they are in English (languages: ", 0), 0u) << r.err;
    // The search starts at the first newline, which leaves out the note's own 'xx'.
    EXPECT_EQ(r.err.find("xx", r.err.find('\n')), std::string::npos) << "more than one line: " << r.err;
    EXPECT_NE(readFile(trace).find("\"text\":\"LEVEL : 1\""), std::string::npos) << "not in English";
}

TEST(CommandLine, GoodValuesRunAndHelpAndVersionEndWithZero) {
    const GameRun frames = runGame("--frames 3 --seed 7 --size 600x800");
    EXPECT_EQ(frames.exitCode, 0) << frames.err;
    EXPECT_NE(frames.out.find("after 3 frames"), std::string::npos) << frames.out;

    // The test starts no server on that port, so the run has to end with 0 without an answer.
    const GameRun board = runGame("--frames 1 --leaderboard http://127.0.0.1:9/board");
    EXPECT_EQ(board.exitCode, 0) << board.err;

    // runGame() always puts `--headless` and `--data-dir` in front, so help and version must also
    // work after other options.
    const GameRun help = runGame("--help");
    EXPECT_EQ(help.exitCode, 0);
    // The help is the option table itself, so every option is in it.
    for (const char* o : {"--demo", "--version", "--frames", "--seconds", "--seed", "--size", "--scene", "--assets-dir",
                          "--verbose", "--script", "--trace", "--record", "--until-scene", "--lang"})
        EXPECT_NE(help.out.find(o), std::string::npos) << o;

    const GameRun version = runGame("--version");
    EXPECT_EQ(version.exitCode, 0);
    // Only the prefix and a dot are checked, so a new version number needs no change here.
    EXPECT_EQ(version.out.rfind("getaway ", 0), 0u) << version.out;
    EXPECT_NE(version.out.find('.'), std::string::npos) << version.out;
}

// Calls findAssetsFolder() directly, without running the game. Its four values are in order of
// rank, and each check empties or misdirects one more of them to let the next one win.
TEST(AssetsFolder, OptionThenEnvironmentThenBesideTheBinaryThenTheBuildTree) {
    const fs::path root = scratch() / "assets";
    const fs::path prefix = root / "prefix", installed = prefix / "share" / "games" / "getaway", source = root / "source";
    const fs::path other = root / "other", empty = root / "empty";
    // The `scenes` folder is what makes these three count as data; `empty` gets none.
    for (const fs::path& p : {installed, source, other}) fs::create_directories(p / "scenes");
    fs::create_directories(prefix / "games");
    fs::create_directories(empty);
    const std::string bin = (prefix / "games").string() + "/";

    using getaway::findAssetsFolder;
    EXPECT_EQ(findAssetsFolder({other.string(), source.string(), bin, source.string()}).dir, other.string());
    EXPECT_EQ(findAssetsFolder({"", other.string(), bin, source.string()}).dir, other.string());
    // The binary lies in prefix/games and the data in prefix/share/games/getaway, so the search
    // goes up one level from the binary. Comparing as paths ignores doubled separators, but a ".."
    // left in the result would still differ.
    EXPECT_EQ(fs::path(findAssetsFolder({"", "", bin, source.string()}).dir), installed);
    EXPECT_EQ(findAssetsFolder({"", "", (root / "elsewhere").string() + "/", source.string()}).dir, source.string());

    // A folder named by the player that holds no data is a mistake, not a reason to look elsewhere.
    const getaway::AssetsChoice wrong = findAssetsFolder({empty.string(), "", bin, source.string()});
    EXPECT_TRUE(wrong.dir.empty());
    EXPECT_NE(wrong.error.find("--assets-dir"), std::string::npos);
    // With nothing named and no data in either fallback, the error points to the option that would
    // settle it.
    const getaway::AssetsChoice none = findAssetsFolder({"", "", (root / "elsewhere").string() + "/", empty.string()});
    EXPECT_TRUE(none.dir.empty());
    EXPECT_NE(none.error.find("--assets-dir"), std::string::npos) << none.error;
    // Removes only this test's tree; the scratch folder around it is shared with the other tests.
    fs::remove_all(root);
}
