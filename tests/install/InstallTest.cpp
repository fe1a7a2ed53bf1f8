// The game as a player installs it: `cmake --install` into a scratch prefix, the installed binary
// started from another folder finds its data and its collision module beside itself and plays the
// first level; the .deb holds the binary, the collision module, the data, the desktop entry, the
// icons and the metainfo, and both files pass their validators.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// What a command left behind: its exit code, or -1 if it did not end normally, and its standard
// output and error in one text.
struct Shell {
    int exitCode = -1;
    std::string output;
};

// Runs a command through the system shell and reads its output back from out.txt. The next call
// overwrites that file, so the text is copied into the result. The scratch folder must already
// exist, or the redirection fails and the command does not run.
Shell sh(const std::string& cmd, const fs::path& scratchDir) {
    const fs::path out = scratchDir / "out.txt";
    const int status = std::system((cmd + " >'" + out.string() + "' 2>&1").c_str());
    std::ifstream in(out);
    std::ostringstream s;
    s << in.rdbuf();
    // WEXITSTATUS has a meaning only when WIFEXITED holds, so other endings become -1, which no
    // check for 0 can mistake for success.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, s.str()};
}

// Installs once for the whole suite and shares the result through static members, since installing
// for each test would repeat the same work. The tests that read the prefix first assert that the
// install succeeded and show its output if not.
class Installed : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The process id in the name keeps runs that happen at the same time apart, and the folder
        // is cleared first in case an earlier process with the same id left one.
        root_ = fs::temp_directory_path() / ("getaway_install_" + std::to_string(::getpid()));
        fs::remove_all(root_);
        // Creating this subfolder also creates root_, which sh() needs for its output file in the
        // install step just below.
        fs::create_directories(root_ / "elsewhere");
        prefix_ = root_ / "prefix";
        installed_ = sh("cmake --install '" + std::string(GETAWAY_BUILD_DIR) + "' --prefix '" + prefix_.string() + "'", root_);
    }
    static void TearDownTestSuite() { fs::remove_all(root_); }

    /// Runs the installed binary from an unrelated folder, with no hint of where its data is.
    static Shell runInstalled(const std::string& args) {
        // A GETAWAY_ASSETS_DIR inherited from the developer's shell would lead the binary to other
        // data, so it is unset. The data folder is placed in the scratch area, which keeps the
        // player's own files out of the run.
        return sh("cd '" + (root_ / "elsewhere").string() + "' && env -u GETAWAY_ASSETS_DIR '" +
                      (prefix_ / "games" / "getaway").string() + "' --headless --data-dir '" + (root_ / "data").string() +
                      "' " + args,
                  root_);
    }

    static inline fs::path root_, prefix_;
    static inline Shell installed_;
};

}  // namespace

TEST_F(Installed, RunsFromAnotherFolderOnTheDataBesideIt) {
    ASSERT_EQ(installed_.exitCode, 0) << installed_.output;
    const fs::path share = prefix_ / "share" / "games" / "getaway";
    ASSERT_TRUE(fs::is_directory(share / "scenes"));
    ASSERT_TRUE(fs::is_regular_file(share / "locale" / "en.json"));
    // Outside /usr the faces are copies that travel with the data.
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(share / "fonts" / "DejaVuSans.ttf")));
    // A scene that only the installed copy has: the run reads that copy, not the source tree.
    {
        std::ifstream in(share / "scenes" / "demo.json");
        std::ostringstream s;
        s << in.rdbuf();
        std::string text = s.str();
        const auto at = text.find("\"Demo\"");
        ASSERT_NE(at, std::string::npos);
        // The 6 covers the name together with its two quotes. Only the first occurrence is
        // replaced.
        text.replace(at, 6, "\"OnlyInstalled\"");
        // The temporary stream is closed at the end of this statement, so the scene is fully
        // written before the game is started.
        std::ofstream(share / "scenes" / "only_installed.json") << text;
    }
    const Shell probe = runInstalled("--scene OnlyInstalled --frames 2");
    EXPECT_EQ(probe.exitCode, 0) << probe.output;
    EXPECT_NE(probe.output.find("scene 'OnlyInstalled'"), std::string::npos) << probe.output;

    // The probe run used the same data folder. Removing it makes the level start as on a first
    // launch, with nothing saved.
    fs::remove_all(root_ / "data");
    // The script comes from the installed share folder too, and the fixed seed keeps the run
    // repeatable.
    const Shell level = runInstalled("--script '" + (share / "scripts" / "first_level_win.gscript").string() + "' --seed 3");
    EXPECT_EQ(level.exitCode, 0) << level.output;
    EXPECT_NE(level.output.find("script passed in scene 'GameWin'"), std::string::npos) << level.output;
}

TEST_F(Installed, DesktopEntryIconsAndMetainfoAreInPlaceAndValid) {
    ASSERT_EQ(installed_.exitCode, 0) << installed_.output;
    const fs::path share = prefix_ / "share";
    const fs::path desktop = share / "applications" / "com.getaway.game.desktop";
    const fs::path metainfo = share / "metainfo" / "com.getaway.game.metainfo.xml";
    for (const char* size : {"16x16", "24x24", "32x32", "48x48", "64x64", "128x128", "256x256", "512x512"})
        EXPECT_TRUE(fs::is_regular_file(share / "icons" / "hicolor" / size / "apps" / "com.getaway.game.png")) << size;
    const Shell d = sh("desktop-file-validate '" + desktop.string() + "'", root_);
    EXPECT_EQ(d.exitCode, 0) << d.output;
    // The validator can print warnings and still exit with 0, so empty output is demanded as well.
    EXPECT_EQ(d.output, "") << d.output;
    // With --no-net the check does not depend on a connection. Only the exit code decides here, so
    // remarks that leave it at 0 are accepted.
    const Shell m = sh("appstreamcli validate --no-net --pedantic '" + metainfo.string() + "'", root_);
    EXPECT_EQ(m.exitCode, 0) << m.output;
}

TEST_F(Installed, TheDebListsBinaryDataDesktopEntryAndIcons) {
    const fs::path out = root_ / "packages";
    // The package is made from the build folder's CPack configuration, not from the scratch
    // prefix, so this test does not need the shared install to have worked.
    const Shell made = sh("cpack -G DEB --config '" + std::string(GETAWAY_BUILD_DIR) + "/CPackConfig.cmake' -B '" +
                              out.string() + "'",
                          root_);
    ASSERT_EQ(made.exitCode, 0) << made.output;
    fs::path deb;
    // The file name depends on the package's version, so it is found by extension. If there is no
    // such file, deb stays empty and the next check stops the test.
    for (const auto& e : fs::directory_iterator(out))
        if (e.path().extension() == ".deb") deb = e.path();
    ASSERT_FALSE(deb.empty()) << made.output;
    const Shell list = sh("dpkg-deb --contents '" + deb.string() + "'", root_);
    ASSERT_EQ(list.exitCode, 0) << list.output;
    // Each entry is searched for as plain text in the listing, where paths begin with "./" and
    // links show their target after an arrow. The font must be such a link: three steps up from
    // the fonts folder is /usr/share, and from there it reaches the system's DejaVu face.
    for (const char* path : {"./usr/games/getaway", "./usr/lib/games/getaway/getaway_bullet.so", "./usr/share/games/getaway/scenes/menu.json",
                             "./usr/share/games/getaway/levels/easy/01.json", "./usr/share/games/getaway/config/build.json",
                             "./usr/share/games/getaway/locale/en.json", "./usr/share/games/getaway/locale/de.json",
                             "./usr/share/games/getaway/fonts/DejaVuSans.ttf -> ../../../fonts/truetype/dejavu/DejaVuSans.ttf",
                             "./usr/share/doc/getaway/copyright", "./usr/share/doc/getaway/changelog.gz",
                             "./usr/share/man/man6/getaway.6.gz",
                             "./usr/share/applications/com.getaway.game.desktop",
                             "./usr/share/icons/hicolor/48x48/apps/com.getaway.game.png",
                             "./usr/share/icons/hicolor/256x256/apps/com.getaway.game.png",
                             "./usr/share/metainfo/com.getaway.game.metainfo.xml"})
        EXPECT_NE(list.output.find(path), std::string::npos) << path << "\n" << list.output;
    const Shell info = sh("dpkg-deb --field '" + deb.string() + "' Package Version Depends", root_);
    EXPECT_NE(info.output.find("Package: getaway"), std::string::npos) << info.output;
    // The packaged font is only a link, so the package that supplies its target has to be a
    // dependency.
    EXPECT_NE(info.output.find("fonts-dejavu-core"), std::string::npos) << info.output;
    // Only the start of the library's package name is matched, so whatever suffix the distribution
    // adds to it is accepted.
    EXPECT_NE(info.output.find("libsdl2"), std::string::npos) << info.output;
    // The collision module's own libraries, which the game binary does not name.
    EXPECT_NE(info.output.find("libbullet"), std::string::npos) << info.output;
}
