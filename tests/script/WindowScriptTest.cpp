// A script driving the window under a real display (xvfb-run): it plays the same frames as the
// same script headless and writes its screenshots of the frames it names. Skipped without a display.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "app/App.h"
#include "app/script/Runner.h"
#include "app/script/Script.h"
#include "app/script/WindowSession.h"
#include "engine/core/Runtime.h"
#include "engine/platform/WindowedLoop.h"
#include "shell/ReadFile.h"
#include "script/WindowDisplay.h"

namespace fs = std::filesystem;

namespace {

/// Width and height from a PNG's header; zeros when the file is no PNG.
std::pair<int, int> pngSize(const fs::path& p) {
    const std::string b = readFile(p);
    // A PNG opens with an 8-byte signature whose bytes 1 to 3 spell PNG, then the IHDR chunk's
    // length and type, so width sits at byte 16 and height at byte 20. The 24-byte minimum keeps
    // the last read, byte 23, inside the string.
    if (b.size() < 24 || b.compare(1, 3, "PNG") != 0) return {0, 0};
    // Big-endian read. The casts matter where char is signed: 960 is stored as 0, 0, 3, 192, and
    // 192 taken as a negative char would set all the high bits instead of giving 3 * 256 + 192.
    auto be = [&](size_t at) {
        return int((unsigned char)b[at]) << 24 | int((unsigned char)b[at + 1]) << 16 | int((unsigned char)b[at + 2]) << 8 |
               int((unsigned char)b[at + 3]);
    };
    return {be(16), be(20)};
}

}  // namespace

TEST(WindowScript, PlaysTheHeadlessFramesAndWritesTheScreenshotsItNames) {
    if (const std::string why = windowDisplayMissing(); !why.empty()) GTEST_SKIP() << why;

    const fs::path dir = fs::temp_directory_path() / ("getaway_window_script_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path script = dir / "shots.gscript";
    // The stream is a temporary, so the script is flushed and closed at the end of this statement,
    // before either run opens it.
    std::ofstream(script) << "wait until scene GDPR timeout 5 s\n"
                             "screenshot consent.png\n"
                             "tap YesButton\n"
                             "wait until active YesContinueButton\n"
                             "tap YesContinueButton\n"
                             "wait until scene Menu timeout 10 s\n"
                             "wait 0.5 s\n"
                             "screenshot menu.png\n"
                             "expect text LevelText \"LEVEL : 1\"\n";

    // Runs the script once with a fresh runtime and returns the exit code. Seed and script are the
    // same for both runs; data and screenshot folders are named per run, so the second does not
    // start from what the first stored.
    auto play = [&](bool window, const std::string& name, long& frames) {
        getaway::Options options;
        options.dataDir = (dir / (name + "-data")).string();
        options.seed = 5;
        options.script = script.string();
        options.window = window;
        options.screenshotDir = (dir / (name + "-shots")).string();
        engine::Runtime rt;
        rt.log().setEcho(false);
        getaway::setUpRuntime(rt, options);
        int code = 0;
        if (window) {
            engine::WindowOptions w;
            w.vsync = false;
            code = getaway::script::runWindowSession(rt, w, options, getaway::kFirstScene);
        } else {
            getaway::script::Script parsed;
            getaway::script::ParseError error;
            // EXPECT rather than ASSERT: the lambda returns an int, and ASSERT's bare return would
            // not compile here.
            EXPECT_TRUE(getaway::script::parseFile(script.string(), parsed, error)) << error.text();
            getaway::script::Runner runner(rt, std::move(parsed));
            rt.trace().setSink([&runner](const engine::Json& rec) { runner.observe(rec); });
            rt.loadSceneNow(getaway::kFirstScene);
            const getaway::script::RunResult r = runner.run();
            // The sink refers to the runner, which is destroyed before the runtime, so it is
            // detached first.
            rt.trace().setSink(nullptr);
            EXPECT_EQ(r.exitCode, 0) << r.message;
            code = r.exitCode;
        }
        frames = long(rt.time().frame);
        return code;
    };

    long headlessFrames = 0, windowFrames = 0;
    ASSERT_EQ(play(false, "headless", headlessFrames), 0);
    ASSERT_EQ(play(true, "window", windowFrames), 0);
    EXPECT_EQ(windowFrames, headlessFrames);

    // The headless run passes the same screenshot steps but leaves no files.
    for (const char* shot : {"consent.png", "menu.png"}) {
        EXPECT_FALSE(fs::exists(dir / "headless-shots" / shot)) << shot;
        EXPECT_EQ(pngSize(dir / "window-shots" / shot), std::make_pair(540, 960)) << shot;
    }
    fs::remove_all(dir);
}
