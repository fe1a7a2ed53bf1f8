#pragma once
// The command line: one table of options drives both the parsing and `--help`.
//
// Every mistake is one line that names the option, and the process exits with 2: numbers must be
// numbers of the right kind and in range, exclusive options exclude each other, an unknown option
// is refused. `--help` and `--version` print and end the run with 0.
#include <string>

namespace getaway {

struct Options;

/// What parsing decided.
struct CommandLineOutcome {
    /// True: start the game with the options. False: exit now with `exitCode`.
    bool run = true;
    int exitCode = 0;
    /// For stdout (help, version) when `exitCode` is 0, else the one line for stderr.
    std::string text;
};

/// Reads `argv` into `out`; nothing is printed.
CommandLineOutcome parseCommandLine(int argc, const char* const* argv, Options& out);

/// Why `v` is no leaderboard address ("" when it is one): an http or https address with a host,
/// "http://127.0.0.1:8080", "https://board.example/api".
std::string checkServiceUrl(const std::string& v);

/// The version of this build ("1.0.0").
const char* buildVersion();

}  // namespace getaway
