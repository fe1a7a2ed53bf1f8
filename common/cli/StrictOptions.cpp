/*
 * Puts strict value checks and one-line messages on top of CLI11. The validators see an option's
 * text before it is converted and answer with an empty string to accept it or a message to refuse
 * it. parse turns CLI11's exceptions into an Outcome, and parseOrExit prints that Outcome and
 * reduces it to an exit code.
 */
#include "common/cli/StrictOptions.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace cli {

namespace {

// Both limits are inclusive, and a minimum of 1 is what refuses empty text.
bool allDigits(std::string_view v, size_t minDigits, size_t maxDigits) {
    if (v.size() < minDigits || v.size() > maxDigits) return false;
    for (const char c : v)
        if (c < '0' || c > '9') return false;
    return true;
}

std::string firstLine(const CLI::Error& e) {
    std::string what = e.what();
    if (const auto nl = what.find('\n'); nl != std::string::npos) what.resize(nl);
    return what;
}

}  // namespace

void keepRules(CLI::App& app) {
    app.set_help_flag("-h,--help", "print this list and exit");
    app.option_defaults()->disable_flag_override();
}

CLI::Validator wholeNumber(long long lo, long long hi) {
    return CLI::Validator(
        [lo, hi](std::string& v) -> std::string {
            // A minus passes only when the range reaches below zero, and a plus is refused as a
            // non-digit. Nineteen digits is the length of the largest long long; a value such as
            // 9999999999999999999 still overflows and is caught through ERANGE.
            const bool negative = !v.empty() && v[0] == '-';
            if ((negative && lo >= 0) || !allDigits(std::string_view(v).substr(negative ? 1 : 0), 1, 19))
                return "needs a whole number, not '" + v + "'";
            // strtoll sets errno on overflow but does not clear it, so an earlier ERANGE would
            // refuse a good value.
            errno = 0;
            const long long n = std::strtoll(v.c_str(), nullptr, 10);
            if (errno == ERANGE || n < lo || n > hi)
                return "must be from " + std::to_string(lo) + " to " + std::to_string(hi) + ", not '" + v + "'";
            // Leading zeros would otherwise read as octal when CLI11 converts the value.
            v = std::to_string(n);
            return {};
        },
        "");
}

CLI::Validator decimal(double lo, double hi) {
    return CLI::Validator(
        [lo, hi](std::string& v) -> std::string {
            // Digits are needed on both sides of a dot, so "2." and ".5" are refused. A second dot
            // lands in the fraction and fails its digit check.
            const size_t dot = v.find('.');
            const bool good = dot == std::string::npos ? allDigits(v, 1, 12)
                                                       : allDigits(std::string_view(v).substr(0, dot), 1, 12) &&
                                                             allDigits(std::string_view(v).substr(dot + 1), 1, 9);
            if (!good) return "needs a number such as 2 or 2.5, not '" + v + "'";
            const double d = std::strtod(v.c_str(), nullptr);
            if (d < lo || d > hi) {
                char buf[128];
                std::snprintf(buf, sizeof buf, "must be from %g to %g, not '%s'", lo, hi, v.c_str());
                return buf;
            }
            return {};
        },
        "");
}

Outcome parse(CLI::App& app, int argc, const char* const* argv) {
    // The handlers run from specific to general: the first three types derive from ParseError,
    // which would otherwise catch them all.
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        return {false, 0, app.help()};
    } catch (const CLI::ExtrasError& e) {
        const std::string what = e.what();
        const size_t colon = what.find(':');
        return {false, 2,
                "unknown option or stray value: " + (colon == std::string::npos ? what : what.substr(colon + 2)) +
                    " (see --help)"};
    } catch (const CLI::ArgumentMismatch& e) {
        // CLI11's own wording ("1 required N missing", "disallowed flag override") is a riddle.
        const std::string what = firstLine(e);
        // CLI11 names the flag without dashes here, so they are put back: "--headless: takes no
        // value".
        const size_t override = what.find(" was given a disallowed flag override");
        if (override != std::string::npos) return {false, 2, "--" + what.substr(0, override) + ": takes no value"};
        if (what.find(" missing") != std::string::npos && what.find(':') != std::string::npos)
            return {false, 2, what.substr(0, what.find(':')) + ": needs a value"};
        return {false, 2, what};
    } catch (const CLI::ParseError& e) {
        return {false, 2, firstLine(e)};
    }
    return {};
}

int parseOrExit(CLI::App& app, int argc, const char* const* argv) {
    const Outcome out = parse(app, argc, argv);
    if (out.run) return -1;
    if (out.exitCode == 0) std::fputs(out.text.c_str(), stdout);
    else std::fprintf(stderr, "%s: %s\n", app.get_name().c_str(), out.text.c_str());
    return out.exitCode;
}

}  // namespace cli
