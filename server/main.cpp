// getaway-leaderboard: the leaderboard service. Serves HTTP on 127.0.0.1 (by default) and keeps
// its players in SQLite in the data folder, or in PostgreSQL when given a database address.
// Prints "listening on http://HOST:PORT" once it accepts connections.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "server/http/Api.h"
#include "server/http/Cors.h"
#include "server/http/RequestLog.h"
#include "server/http/Server.h"
#include "server/rank/RankIndex.h"
#include "server/rank/Board.h"
#include "server/store/Store.h"
#include "server/store/WriteQueue.h"

namespace {

const char* kUsage =
    "usage: getaway-leaderboard [options]\n"
    "  --data DIR              folder of the SQLite store (default: ./leaderboard-data)\n"
    "  --postgres URL          use this PostgreSQL database instead (libpq connection string)\n"
    "  --writers N             PostgreSQL connections that write at once (default 2)\n"
    "  --host ADDR             address to listen on (default 127.0.0.1)\n"
    "  --allow-origin ORIGIN   let pages from ORIGIN (https://host[:port], or * for any) call the\n"
    "                          service from a browser; may be given more than once (default: none)\n"
    "  --port N                port to listen on; 0 picks a free one (default 8787)\n"
    "  --threads N             serving threads (default: one per hardware thread)\n"
    "  --log FILE              request log (default: standard error)\n"
    "  --read-timeout-ms N     time a client has to send one request (default 10000)\n"
    "  --idle-timeout-ms N     time a kept connection may stay silent (default 30000)\n"
    "  --address-rate R        requests per second per address, 0 = no limit (default 200)\n"
    "  --player-rate R         submissions per second per player, 0 = no limit (default 2)\n"
    "  --min-level-seconds S   quickest a level can be won (default 3)\n"
    "benchmarks only:\n"
    "  --seed-players N        first fill an empty store with N made-up players\n"
    "  --empty-floor           answer every request with an empty 200, touching nothing\n";

bool number(const char* s, double& out) {
    char* end = nullptr;
    out = std::strtod(s, &end);
    return end && *end == '\0' && out >= 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::string data = "leaderboard-data", postgres, logFile;
    server::ServerOptions options;
    options.port = 8787;
    server::Limits limits;
    server::Rules rules;
    int64_t seedPlayers = 0;
    int writers = 2;
    std::vector<std::string> origins;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--help" || a == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (a == "--empty-floor") {
            options.emptyFloor = true;
            continue;
        }
        if (i + 1 >= argc) {
            std::fprintf(stderr, "%s needs a value\n%s", a.c_str(), kUsage);
            return 2;
        }
        const char* v = argv[++i];
        double n = 0;
        const bool isNumber = number(v, n);
        if (a == "--data") data = v;
        else if (a == "--postgres") postgres = v;
        else if (a == "--host") options.host = v;
        else if (a == "--log") logFile = v;
        else if (a == "--allow-origin" && server::CorsPolicy::wellFormed(v)) origins.push_back(v);
        else if (a == "--port" && isNumber && n <= 65535) options.port = uint16_t(n);
        else if (a == "--threads" && isNumber) options.threads = int(n);
        else if (a == "--writers" && isNumber && n >= 1 && n <= 64) writers = int(n);
        else if (a == "--read-timeout-ms" && isNumber && n > 0) options.readTimeout = std::chrono::milliseconds(int64_t(n));
        else if (a == "--idle-timeout-ms" && isNumber && n > 0) options.idleTimeout = std::chrono::milliseconds(int64_t(n));
        else if (a == "--address-rate" && isNumber) limits.addressPerSecond = n, limits.addressBurst = 2 * n;
        else if (a == "--player-rate" && isNumber) limits.playerPerSecond = n, limits.playerBurst = 5 * n;
        else if (a == "--min-level-seconds" && isNumber) rules.minLevelMs = int64_t(n * 1000);
        else if (a == "--seed-players" && isNumber) seedPlayers = int64_t(n);
        else {
            std::fprintf(stderr, "bad option %s %s\n%s", a.c_str(), v, kUsage);
            return 2;
        }
    }
    try {
        std::unique_ptr<server::Store> store;
        if (!postgres.empty()) {
            store = server::openPostgresStore(postgres, writers);
        } else {
            std::filesystem::create_directories(data);
            // One instance owns the embedded store, so its reads can come from memory.
            store = server::withRankIndex(
                server::openSqliteStore((std::filesystem::path(data) / "leaderboard.sqlite3").string()));
        }
        if (seedPlayers > 0 && !store->seedSynthetic(seedPlayers))
            std::fprintf(stderr, "the store already holds players; nothing seeded\n");
        std::FILE* logOut = stderr;
        if (!logFile.empty() && !(logOut = std::fopen(logFile.c_str(), "a"))) {
            std::fprintf(stderr, "cannot open the log %s\n", logFile.c_str());
            return 1;
        }
        server::RequestLog log(logOut);
        {
            server::WriteQueue writes(*store);
            server::Board board(*store, writes, rules);
            server::Api api(board, limits, server::CorsPolicy(origins));
            server::HttpServer http(api, log, options);
            std::printf("listening on http://%s:%u (%s store)\n", options.host.c_str(), unsigned(http.port()),
                        store->kind());
            std::fflush(stdout);
            writes.handOffRepliesTo([&http](std::function<void()> work) { http.post(std::move(work)); });
            http.run();
            // What was queued is still written, before the server its replies would go to is gone.
            writes.close();
        }
        std::fprintf(stderr, "stopped\n");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "getaway-leaderboard: %s\n", e.what());
        return 1;
    }
    return 0;
}
