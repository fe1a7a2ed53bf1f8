// The service's command line keeps the game's rules: a value of the wrong kind or out of range,
// an unknown option or a value given to a flag ends the start with exit code 2 and one line that
// names the option, before any store is opened.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "leaderboard/Service.h"

namespace {

struct BadStart {
    const char* args;
    const char* names;  ///< what the one line must mention
};

}  // namespace

TEST(ServiceOptions, EveryMistakeIsOneLineNamingTheOptionAndExitCode2) {
    const BadStart cases[] = {
        {"--port 1.5", "--port"},
        {"--port 65536", "--port"},
        {"--port -1", "--port"},
        {"--port", "--port"},
        {"--writers 0", "--writers"},
        {"--threads 1e3", "--threads"},
        {"--read-timeout-ms 0", "--read-timeout-ms"},
        {"--address-rate -1", "--address-rate"},
        {"--min-level-seconds soon", "--min-level-seconds"},
        {"--allow-origin ftp://example.com", "--allow-origin"},
        {"--empty-floor=1", "--empty-floor"},
        {"--nope", "--nope"},
    };
    lbtest::TempDir dir;
    const std::filesystem::path data = dir.path / "data", err = dir.path / "err.txt";
    for (const BadStart& c : cases) {
        SCOPED_TRACE(c.args);
        const std::string cmd = std::string("'") + LEADERBOARD_BINARY + "' --data '" + data.string() + "' " + c.args +
                                " >/dev/null 2>'" + err.string() + "'";
        const int status = std::system(cmd.c_str());
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 2);
        std::ifstream in(err);
        std::stringstream text;
        text << in.rdbuf();
        const std::string line = text.str();
        EXPECT_NE(line.find(c.names), std::string::npos) << line;
        EXPECT_EQ(line.find('\n'), line.size() - 1) << "one line: " << line;
        EXPECT_FALSE(std::filesystem::exists(data)) << "no store is opened on a bad start";
    }
}
