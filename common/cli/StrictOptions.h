#pragma once
// The command-line rules every program of the project keeps (the service, the solver, the tools),
// on CLI11: a value is checked for its kind and range before it is used ("--port 1.5" is refused,
// not read as 1), every mistake is one line naming the option, and the program exits with 2.
// `--help` prints the option list and ends the run with 0.
#include <CLI/CLI.hpp>

#include <string>

namespace cli {

/// Call right after making `app`, before adding options: "-h,--help" prints the list, and a flag
/// is only named ("--empty-floor=3" is a mistake, not a way of saying yes).
void keepRules(CLI::App& app);

/// A whole number in [lo, hi], decimal only: no sign on a non-negative range, no fraction, no
/// hex or octal. Give it with `transform`, which keeps its rewrite of "08" as "8".
CLI::Validator wholeNumber(long long lo, long long hi);
/// A decimal number such as 2 or 2.5 in [lo, hi]; no sign, no exponent.
CLI::Validator decimal(double lo, double hi);

/// What parsing decided.
struct Outcome {
    /// True: go on with the options. False: exit now with `exitCode`.
    bool run = true;
    int exitCode = 0;
    /// For stdout (help) when `exitCode` is 0, else the one line for stderr (without the program's name).
    std::string text;
};

/// Parses `argv` with `app`; nothing is printed.
Outcome parse(CLI::App& app, int argc, const char* const* argv);

/// Parses and, when the run is not to go on, prints what `parse` says ("<program>: <line>" on
/// stderr for a mistake); returns -1 to go on, else the exit code.
int parseOrExit(CLI::App& app, int argc, const char* const* argv);

}  // namespace cli
