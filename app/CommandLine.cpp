/*
 * Turns argv into Options and decides whether the game starts, ends with a text or ends with an
 * error. The helpers judge single values; where they report a reason, an empty string means the
 * value is good, as CLI11 validators expect. parseCommandLine binds options to fields, lets CLI11
 * parse and check, and maps its exceptions to an outcome. What needs the whole line is settled
 * last: the version, the size and the use of --window.
 */
#include "app/CommandLine.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "app/App.h"
#include "common/cli/StrictOptions.h"
#include "common/daily/DailyDate.h"

#ifndef GETAWAY_VERSION
#define GETAWAY_VERSION "0.0.0"
#endif

namespace getaway {

namespace {

/// "de", "pt-BR", "zh_Hans_CN": a language of two or three letters and at most two parts of two
/// to eight letters or digits after it.
bool languageTag(const std::string& v) {
    // part counts the separators seen so far, length the characters since the last one. "pt-BR"
    // ends with part 1 and length 2, which is good.
    size_t part = 0, length = 0;
    for (const char c : v) {
        if (c == '-' || c == '_') {
            // The part just closed needs two characters, and a third separator is refused: "a-b"
            // fails the first test, "zh-Hans-CN-x" the second.
            if (length < 2 || ++part > 2) return false;
            length = 0;
            continue;
        }
        // Compared by range and not with isalpha, so that the locale cannot let other letters in.
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        // Digits count only after the first separator: "es-419" passes, "de1" does not.
        if (!letter && !(part > 0 && c >= '0' && c <= '9')) return false;
        if (++length > (part == 0 ? 3u : 8u)) return false;
    }
    // This catches the empty string and a trailing separator, as in "de-", where length is 0 or
    // too small.
    return length >= 2;
}

/// The window may be no smaller than this and no larger than a big desktop.
constexpr int kMinSide = 64, kMaxSide = 16384;
/// The longest run the command line can ask for: a day of game time.
constexpr double kMaxSeconds = 86400.0;
// The same day at 60 frames a second: 86400 * 60 = 5184000.
constexpr long kMaxFrames = long(kMaxSeconds * 60.0);

/// True when `v` is `minDigits` to `maxDigits` decimal digits and nothing else.
bool allDigits(std::string_view v, size_t minDigits, size_t maxDigits) {
    // The upper limit also keeps the number small enough for the callers that convert it with
    // atoi.
    if (v.size() < minDigits || v.size() > maxDigits) return false;
    for (const char c : v)
        if (c < '0' || c > '9') return false;
    return true;
}

/// "WxH" with both sides whole numbers in range; an empty string when it is good.
std::string checkSize(const std::string& v) {
    const size_t x = v.find('x');
    // The split is at the first x; a second one lands in the height and fails the digit test, as
    // in "1x2x3".
    if (x == std::string::npos || !allDigits(std::string_view(v).substr(0, x), 1, 6) ||
        !allDigits(std::string_view(v).substr(x + 1), 1, 6))
        return "needs WxH in whole pixels, such as 540x960, not '" + v + "'";
    // atoi stops at the x, so the width can be read from the whole string: "540x960" gives 540,
    // then 960.
    const int w = std::atoi(v.c_str()), h = std::atoi(v.c_str() + x + 1);
    if (w < kMinSide || h < kMinSide || w > kMaxSide || h > kMaxSide)
        return "each side must be from " + std::to_string(kMinSide) + " to " + std::to_string(kMaxSide) + ", not '" + v + "'";
    return {};
}

// Makes a validator for a plain decimal number from lo to hi, both included. Signs, exponents and
// a dot without digits on both sides are refused: "2.5" passes, while ".5", "5." and "1e3" do not.
CLI::Validator seconds(double lo, double hi) {
    return CLI::Validator(
        [lo, hi](std::string& v) -> std::string {
            const size_t dot = v.find('.');
            const bool good = dot == std::string::npos
                                  ? allDigits(v, 1, 9)
                                  : allDigits(std::string_view(v).substr(0, dot), 1, 9) &&
                                        allDigits(std::string_view(v).substr(dot + 1), 1, 9);
            if (!good) return "needs a number of seconds such as 2.5, not '" + v + "'";
            const double d = std::strtod(v.c_str(), nullptr);
            if (d < lo || d > hi) {
                char buf[96];
                // The shape test above limits v to 19 characters (nine digits, a dot, nine
                // digits), so the line fits the buffer.
                std::snprintf(buf, sizeof buf, "must be from %g to %g seconds, not '%s'", lo, hi, v.c_str());
                return buf;
            }
            return {};
        },
        "");
}

/// A path that must name an existing folder (or file).
CLI::Validator existing(const char* what, bool folder) {
    return CLI::Validator(
        [what, folder](std::string& v) -> std::string {
            // The error_code keeps the test from throwing; a path that cannot be examined is
            // reported as missing.
            std::error_code ec;
            const bool ok = folder ? std::filesystem::is_directory(v, ec) : std::filesystem::is_regular_file(v, ec);
            return ok ? std::string() : std::string("no such ") + what + ": '" + v + "'";
        },
        "");
}

/// CLI11 names an option by all its names ("-h,--help"); the one line names the long one.
std::string oneLine(const CLI::Error& e) {
    std::string what = e.what();
    // Later lines are cut because the outcome's text has to stay a single line.
    if (const auto nl = what.find('\n'); nl != std::string::npos) what.resize(nl);
    return what;
}

}  // namespace

const char* buildVersion() { return GETAWAY_VERSION; }

std::string checkServiceUrl(const std::string& v) {
    // Each refusal below returns this same text.
    const std::string expected = "needs an http:// or https:// address with a host, such as https://board.example, not '" + v + "'";
    std::string_view rest = v;
    if (rest.rfind("http://", 0) == 0) rest.remove_prefix(7);
    else if (rest.rfind("https://", 0) == 0) rest.remove_prefix(8);
    else return expected;
    // The authority ends at the first slash, question mark or hash. With none of them the search
    // gives npos, and substr takes the whole rest.
    const std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
    if (authority.find('@') != std::string_view::npos) return expected;  // no user names in it
    // port keeps its colon until the digits are tested, so "host:" differs from having no port at
    // all and is refused.
    std::string_view host = authority, port;
    // Brackets hold an IPv6 address, whose own colons must not be taken for the start of the port:
    // "[::1]:80" gives host "[::1]" and port ":80".
    if (!host.empty() && host[0] == '[') {
        const size_t close = host.find(']');
        // A closing bracket at index 1 means the brackets are empty.
        if (close == std::string_view::npos || close == 1) return expected;
        // The cast is needed because isxdigit is undefined for a negative char, which a byte above
        // 0x7f can be.
        for (const char c : host.substr(1, close - 1))
            if (!(std::isxdigit(static_cast<unsigned char>(c)) || c == ':' || c == '.')) return expected;
        port = host.substr(close + 1);
        if (!port.empty() && port[0] != ':') return expected;
        host = host.substr(0, close + 1);
    } else {
        const size_t colon = host.find(':');
        if (colon != std::string_view::npos) {
            port = host.substr(colon);
            host = host.substr(0, colon);
        }
        if (host.empty()) return expected;
        for (const char c : host)
            if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.')) return expected;
    }
    if (!port.empty()) {
        port.remove_prefix(1);
        // Five digits keep atoi in range, and 65535 is the highest port number there is.
        if (!allDigits(port, 1, 5) || std::atoi(std::string(port).c_str()) > 65535) return expected;
    }
    // Path and query have not been looked at yet, so the whole address is searched for spaces and
    // control characters. Through the cast, bytes above 0x7f compare as large values and pass.
    for (const char c : v)
        if (static_cast<unsigned char>(c) <= ' ' || c == 0x7f) return expected;
    return {};
}

// Fields whose option is absent keep their defaults, such as seconds = -1, which a run reads as
// not given. After a refusal o may be partly filled, so it is of use only when the outcome's run
// is true.
CommandLineOutcome parseCommandLine(int argc, const char* const* argv, Options& o) {
    CLI::App app("Getaway: draw a path out of the prison yard and send the runners along it.", "getaway");
    // A flag is only named: "--headless=3" (or "--help=x") is a mistake, not a way of saying yes.
    app.option_defaults()->disable_flag_override();
    app.set_help_flag("-h,--help", "print this list and exit");
    // Bound to no field of o; the option itself is asked after parsing whether it was given.
    auto* version = app.add_flag("--version")->description("print the version and exit");

    // Where things are.
    app.add_option("--data-dir", o.dataDir, "where settings, events and the log are kept")->type_name("DIR");
    app.add_option("--assets-dir", o.assetsDir, "where scenes, levels and the config are read from")
        ->type_name("DIR")
        ->check(existing("folder", true));

    // How it runs.
    auto* headless = app.add_flag("--headless", o.headless, "run without a window (also when no display exists)");
    auto* window = app.add_flag("--window", o.window, "with --script: play the script in the window, 1/60 s a frame");
    // Giving both makes parse throw, which the ParseError branch below turns into the one line.
    window->excludes(headless);
    app.add_option("--scene", o.scene, "start in this scene instead of the first one")->type_name("NAME");
    app.add_flag("--demo", o.demo, "show the engine demo scene");
    auto* secondsOpt = app.add_option("--seconds", o.seconds, "stop after N seconds of game time")
                           ->type_name("N")
                           ->check(seconds(0.0, kMaxSeconds));
    auto* framesOpt = app.add_option("--frames", o.frames, "stop after N frames")
                          ->type_name("N")
                          ->transform(cli::wholeNumber(1, kMaxFrames));
    framesOpt->excludes(secondsOpt);
    // A callback fills the optional, so that it stays empty without --seed and setUpStore draws a
    // seed of its own.
    app.add_option_function<long long>(
           "--seed", [&o](long long v) { o.seed = static_cast<unsigned long long>(v); },
           "seed of the random generator")
        ->type_name("N")
        ->transform(cli::wholeNumber(0, LLONG_MAX));
    app.add_flag("--screenshot-mode", o.screenshotMode,
                 "pictures for a store: the window leaves out the placeholders of the simulated ads (which "
                 "still come and go as always)");
    app.add_flag("--realtime", o.realtime,
                 "game time follows the clock: headless runs are paced at the target rate as a window is");
    app.add_option("--lang", o.language,
                   "the language of the texts, such as en, de, pt-BR or zh-Hans (default: the system's)")
        ->type_name("LANG")
        ->check(CLI::Validator(
            [](std::string& v) -> std::string {
                // A language names a file of the data folder: letters, digits and the dashes
                // between a locale's parts only, so it can name no other.
                return languageTag(v) ? std::string()
                                      : "needs a language code such as en, de or pt-BR, not '" + v + "'";
            },
            ""));
    app.add_flag("--verbose", o.verbose, "echo the game's diagnostic lines to the console in a window too");
    app.add_option("--daily-date", o.dailyDate, "the daily level of this UTC date (YYYY-MM-DD) instead of today's")
        ->type_name("DATE")
        ->check(CLI::Validator(
            [](std::string& v) -> std::string {
                return getaway::daily::parseDate(v) ? std::string() : "needs a date such as 2027-01-05, not '" + v + "'";
            },
            ""));

    // Scripts and recordings.
    app.add_option("--script", o.script, "drive the run from a script (headless unless --window)")
        ->type_name("FILE")
        ->check(existing("file", false));
    app.add_option("--screenshot-dir", o.screenshotDir, "where the script's screenshot files go (default: here)")
        ->type_name("DIR");
    app.add_option("--trace", o.trace, "write every observable as JSON Lines")->type_name("FILE");
    app.add_option("--record", o.record, "write the player's input as a script (window)")->type_name("FILE");

    // Pictures and timing.
    app.add_option("--screenshot", o.screenshot, "write a PNG of the window, then quit")->type_name("FILE");
    app.add_option("--screenshot-after", o.screenshotAfter, "when to take it (default 1)")
        ->type_name("SECONDS")
        ->check(seconds(0.0, kMaxSeconds));
    // Held as text and split after parsing, since this one option fills two fields.
    std::string size;
    app.add_option("--size", size, "window size in points (default 540x960)")
        ->type_name("WxH")
        ->check(CLI::Validator([](std::string& v) { return checkSize(v); }, ""));
    app.add_flag("--timings", o.timings, "print when each scene is built and when its first frame ends");
    app.add_option("--leaderboard", o.leaderboard, "the leaderboard service to use (default: the build settings')")
        ->type_name("URL")
        ->check(CLI::Validator([](std::string& v) { return checkServiceUrl(v); }, ""));
    app.add_option("--until-scene", o.untilScene, "end the run after the first frame of scene NAME")->type_name("NAME");

    CommandLineOutcome out;
    try {
        // parse throws for help as well as for mistakes. The special types are caught before
        // ParseError, their common base, which would otherwise take them all.
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        out.run = false;
        out.text = app.help();
        return out;
    } catch (const CLI::ExtrasError& e) {
        // Drops CLI11's lead-in up to the colon and the space after it, which leaves the stray
        // arguments.
        out = {false, 2, "unknown option or stray value: " + std::string(e.what()).substr(std::string(e.what()).find(':') + 2) +
                             " (see --help)"};
        return out;
    } catch (const CLI::ArgumentMismatch& e) {
        // CLI11's wording ("1 required N missing", "was given a disallowed flag override") reads
        // as a riddle; say what is wrong with the option in the player's terms.
        const std::string what = oneLine(e);
        // The option's name stands before this phrase without its dashes, so they are put back:
        // "--headless=3" is answered with "--headless: takes no value".
        const size_t override = what.find(" was given a disallowed flag override");
        if (override != std::string::npos) out = {false, 2, "--" + what.substr(0, override) + ": takes no value"};
        else if (what.find(" missing") != std::string::npos && what.find(':') != std::string::npos)
            out = {false, 2, what.substr(0, what.find(':')) + ": needs a value"};
        else out = {false, 2, what};
        return out;
    } catch (const CLI::ParseError& e) {
        out = {false, 2, oneLine(e)};
        return out;
    }
    // Reached only when the whole line parsed, so a mistake elsewhere is reported instead of the
    // version.
    if (*version) {
        out.run = false;
        out.text = std::string("getaway ") + buildVersion() + "\n";
        return out;
    }
    // checkSize has accepted the text, so both numbers are read; without --size the defaults 540
    // and 960 stay.
    if (!size.empty()) std::sscanf(size.c_str(), "%dx%d", &o.width, &o.height);
    // A recording takes its input from the window, so --record is reason enough for --window as
    // well.
    if (o.window && o.script.empty() && o.record.empty()) {
        // --window alone would be the default run; say so rather than ignore it.
        out = {false, 2, "--window: goes with --script (a window is the default when a display exists)"};
        return out;
    }
    return out;
}

}  // namespace getaway
