// getaway-leaderboard: the leaderboard service. Serves HTTP on 127.0.0.1 (by default) and keeps
// its players in SQLite in the data folder, or in PostgreSQL when given a database address.
// Prints "listening on http://HOST:PORT" once it accepts connections.
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "common/cli/StrictOptions.h"
#include "server/http/Api.h"
#include "server/http/Cors.h"
#include "server/http/RequestLog.h"
#include "server/http/Server.h"
#include "server/rank/ChangeFeed.h"
#include "server/rank/RankIndex.h"
#include "server/rank/Board.h"
#include "server/store/Store.h"
#include "server/store/VerifyQueue.h"
#include "server/store/WriteQueue.h"
#include "server/verify/RecordCheck.h"
#include "server/verify/VerifyPool.h"

// Starts from built-in defaults, lets the command line override them, settles the play-time rule,
// then opens the store and serves until stopped. Returns 0 after an orderly stop, 1 when setup or
// serving fails, or the code the option parser asks for.
int main(int argc, char** argv) {
    // Every serving thread would get a malloc arena of its own, and each keeps what thousands
    // of connections freed in it; two arenas shared by all keep the size after load lower.
    mallopt(M_ARENA_MAX, 2);
    std::string data = "leaderboard-data", postgres, logFile;
    server::ServerOptions options;
    options.port = 8787;
    server::Limits limits;
    server::Rules rules;
    int64_t seedPlayers = 0;
    int writers = 2;
    // A negative value can stand for "not given" because the option below accepts only 0 to 86400.
    double minLevelSeconds = -1;  // unset: the shipped table of play times
#ifdef GETAWAY_ASSETS_DIR
    std::string levelTimes = std::string(GETAWAY_ASSETS_DIR) + "/leaderboard/level_times.json";
#else
    std::string levelTimes;
#endif
    server::VerifyOptions verify;
    // The default is read from a temporary RecordIntake, so the number is kept in one place.
    int64_t maxWaiting = server::RecordIntake{}.maxWaiting;
    std::vector<std::string> origins;

    CLI::App app("The leaderboard service: serves HTTP and keeps its players in SQLite or PostgreSQL.",
                 "getaway-leaderboard");
    cli::keepRules(app);
    app.add_option("--data", data, "folder of the SQLite store (default: ./leaderboard-data)")->type_name("DIR");
    app.add_option("--postgres", postgres, "use this PostgreSQL database instead (libpq connection string)")
        ->type_name("URL");
    // Used only when a PostgreSQL store is opened; with SQLite the value has no effect.
    app.add_option("--writers", writers, "PostgreSQL connections that write at once (default 2)")
        ->type_name("N")->transform(cli::wholeNumber(1, 64));
    app.add_option("--host", options.host, "address to listen on (default 127.0.0.1)")->type_name("ADDR");
    app.add_option("--allow-origin", origins,
                   "let pages from ORIGIN (https://host[:port], or * for any) call the service from a browser; "
                   "may be given more than once (default: none)")
        ->type_name("ORIGIN")
        ->check(CLI::Validator(
            [](std::string& v) {
                // CLI11 takes an empty string from a validator as acceptance and any other text as
                // the error to show.
                return server::CorsPolicy::wellFormed(v) ? std::string()
                                                         : "needs https://host[:port] or *, not '" + v + "'";
            },
            ""));
    // The range matches what uint16_t holds, so a typed port cannot wrap round to another one.
    app.add_option("--port", options.port, "port to listen on; 0 picks a free one (default 8787)")
        ->type_name("N")->transform(cli::wholeNumber(0, 65535));
    app.add_option("--threads", options.threads, "serving threads (default: one per hardware thread)")
        ->type_name("N")->transform(cli::wholeNumber(0, 1024));
    app.add_option("--log", logFile, "request log (default: standard error)")->type_name("FILE");
    // The option is read as a plain number and converted in the callback; when it is not given,
    // the callback does not run and the default in ServerOptions stays.
    app.add_option_function<int64_t>(
           "--read-timeout-ms", [&](int64_t ms) { options.readTimeout = std::chrono::milliseconds(ms); },
           "time a client has to send one request (default 10000)")
        ->type_name("MS")->transform(cli::wholeNumber(1, 3600000));
    app.add_option_function<int64_t>(
           "--idle-timeout-ms", [&](int64_t ms) { options.idleTimeout = std::chrono::milliseconds(ms); },
           "time a kept connection may stay silent (default 30000)")
        ->type_name("MS")->transform(cli::wholeNumber(1, 3600000));
    // Rate and burst are set together so they stay in proportion: 50 requests per second allows a
    // burst of 100.
    app.add_option_function<double>(
           "--address-rate", [&](double r) { limits.addressPerSecond = r, limits.addressBurst = 2 * r; },
           "requests per second per address, 0 = no limit (default 200)")
        ->type_name("R")->transform(cli::decimal(0, 1e9));
    // The burst here is five times the rate, so 2 submissions per second allows 10 at once.
    app.add_option_function<double>(
           "--player-rate", [&](double r) { limits.playerPerSecond = r, limits.playerBurst = 5 * r; },
           "submissions per second per player, 0 = no limit (default 2)")
        ->type_name("R")->transform(cli::decimal(0, 1e9));
    app.add_option("--min-level-seconds", minLevelSeconds,
                   "quickest any level can be won, in place of the table of play times; 0 = no rate rule")
        ->type_name("S")->transform(cli::decimal(0, 86400));
    app.add_option("--level-times", levelTimes, "the table of each level's quickest win (default: the shipped one)")
        ->type_name("FILE");
    // A third of the hourly number may come at once, but at least one: 60 gives a burst of 20,
    // while 2 would give 0.67 and is raised to 1, since less than one whole registration would be
    // no use as a burst.
    app.add_option_function<double>(
           "--registrations-per-hour",
           [&](double r) { limits.registrationsPerHour = r, limits.registrationBurst = std::max(1.0, r / 3); },
           "new players per hour per address, 0 = no limit (default 60, 20 at once)")
        ->type_name("R")->transform(cli::decimal(0, 1e9));
    app.add_option("--verifiers", verify.threads, "threads that play records again (default 2)")
        ->type_name("N")->transform(cli::wholeNumber(1, 256));
    app.add_option("--max-waiting-records", maxWaiting,
                   "records waiting over every instance beyond which submissions are shed with 503 (default 20000)")
        ->type_name("N")->transform(cli::wholeNumber(1, 100000000));
    app.add_option_function<int64_t>(
           "--verify-lease-ms", [&](int64_t ms) { verify.lease = std::chrono::milliseconds(ms); },
           "how long a verifier's claim on a record lasts (default 30000)")
        ->type_name("MS")->transform(cli::wholeNumber(100, 3600000));
    app.add_option_function<int64_t>(
           "--verify-delay-ms", [&](int64_t ms) { verify.extraDelay = std::chrono::milliseconds(ms); },
           "tests: each record takes this much longer to play")
        ->type_name("MS")->transform(cli::wholeNumber(0, 600000));
    // With this flag Board::submit ranks the score the form states; without it a form can only
    // place a newcomer at the start.
    app.add_flag("--unverified-forms", rules.trustForms,
                 "tests and benchmarks of other parts: rank a bare form's stated place, records or not");
    app.add_option("--seed-players", seedPlayers, "benchmarks: first fill an empty store with N made-up players")
        ->type_name("N")->transform(cli::wholeNumber(0, 100000000));
    app.add_flag("--empty-floor", options.emptyFloor, "benchmarks: answer every request with an empty 200, touching nothing");
    // A code of 0 or more ends the program here; a negative one means the options were read and
    // startup goes on.
    if (const int code = cli::parseOrExit(app, argc, argv); code >= 0) return code;
    // Three cases: 0 switches the rate rule off, a positive number replaces the table with one
    // time for every level, and the unset -1 loads the table from its file.
    if (minLevelSeconds == 0) {
        rules.times.reset();
    } else if (minLevelSeconds > 0) {
        // Seconds become whole milliseconds with the rest cut off: 2.5 gives 2500.
        rules.times = server::PlayTimes::uniform(int64_t(minLevelSeconds * 1000));
    } else {
        std::string problem;
        rules.times = server::PlayTimes::load(levelTimes, &problem);
        // A table that cannot be loaded ends the start, so the service does not run without the
        // rate rule unless 0 was asked for.
        if (!rules.times) {
            std::fprintf(stderr, "getaway-leaderboard: %s\n", problem.c_str());
            return 1;
        }
    }

    // Whatever the setup or the server throws as a std::exception ends as one line on standard
    // error and exit code 1.
    try {
        std::unique_ptr<server::Store> store;
        // Two connections to the waiting records: one takes submissions in, one serves the verifiers.
        std::unique_ptr<server::VerifyQueue> intake, claims;
        // A PostgreSQL address takes precedence: the data folder is then neither created nor used.
        if (!postgres.empty()) {
            // Every instance holds the board in memory and follows the database's change log.
            store = server::withSharedRankIndex(server::openPostgresStore(postgres, writers));
            intake = server::openPostgresVerifyQueue(postgres);
            claims = server::openPostgresVerifyQueue(postgres);
        } else {
            // Creates missing parent folders too and accepts a folder that already exists.
            std::filesystem::create_directories(data);
            // One instance owns the embedded store, so its reads can come from memory.
            store = server::withRankIndex(
                server::openSqliteStore((std::filesystem::path(data) / "leaderboard.sqlite3").string()));
            // Both record queues open the same database file as the store, so the three paths must
            // stay identical.
            intake = server::openSqliteVerifyQueue((std::filesystem::path(data) / "leaderboard.sqlite3").string());
            claims = server::openSqliteVerifyQueue((std::filesystem::path(data) / "leaderboard.sqlite3").string());
        }
        // Finding players already in the store is no error: the message is printed and the service
        // starts with the data it has.
        if (seedPlayers > 0 && !store->seedSynthetic(seedPlayers))
            std::fprintf(stderr, "the store already holds players; nothing seeded\n");
        std::FILE* logOut = stderr;
        // Append mode keeps earlier entries across restarts. The file is opened only when a name
        // was given; otherwise the log stays on standard error.
        if (!logFile.empty() && !(logOut = std::fopen(logFile.c_str(), "a"))) {
            std::fprintf(stderr, "cannot open the log %s\n", logFile.c_str());
            return 1;
        }
        server::RequestLog log(logOut);
        {
            // Objects in this block use ones declared above them and are destroyed in reverse
            // order, the HTTP server first and the write queue last. The store and both record
            // queues are declared outside and outlive them all, so a new object belongs below
            // everything it refers to.
            server::WriteQueue writes(*store);
            server::Board board(*store, writes, rules);
            server::VerifyPool verifiers(*claims, board, server::gameRecordChecker(), verify);
            // The wake function holds the verifier pool by reference, which works because the pool
            // is declared before the Api and so outlives it.
            server::Api api(board, limits, server::CorsPolicy(origins),
                            server::RecordIntake{intake.get(), [&verifiers] { verifiers.wake(); }, maxWaiting});
            server::HttpServer http(api, log, options);
            // Prints the port the server really bound, which differs from options.port when that
            // is 0.
            std::printf("listening on http://%s:%u (%s store)\n", options.host.c_str(), unsigned(http.port()),
                        store->kind());
            // Standard output is usually buffered in full when it is a pipe or a file, so without
            // the flush a program waiting for this line might not see it while the server runs.
            std::fflush(stdout);
            // Must come before run(), which blocks: from here on replies to finished writes are
            // run on the serving threads.
            writes.handOffRepliesTo([&http](std::function<void()> work) { http.post(std::move(work)); });
            http.run();
            // What was queued is still written, before the server its replies would go to is gone.
            writes.close();
        }
        // Reached after the block above has closed, so the server, the verifiers and the write
        // queue have been destroyed by now.
        std::fprintf(stderr, "stopped\n");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "getaway-leaderboard: %s\n", e.what());
        return 1;
    }
    return 0;
}
