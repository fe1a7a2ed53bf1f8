// libFuzzer target: any bytes as a request to the leaderboard service's routes, without a
// socket. The first line is "METHOD TARGET", the next two the Authorization and Origin headers,
// the rest the body. Every request gets exactly one reply with a status the service gives.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <future>
#include <memory>
#include <string>
#include <string_view>

#include <unistd.h>

#include "server/http/Api.h"
#include "server/store/Store.h"
#include "server/store/VerifyQueue.h"
#include "server/store/WriteQueue.h"

namespace {

struct Service {
    std::unique_ptr<server::Store> store;
    std::unique_ptr<server::WriteQueue> writes;
    std::unique_ptr<server::VerifyQueue> records;
    std::unique_ptr<server::Board> board;
    std::unique_ptr<server::Api> api;
};

Service& service() {
    static Service* s = [] {
        auto* sv = new Service();
        char dir[] = "/tmp/getaway-fuzz-api.XXXXXX";
        if (!::mkdtemp(dir)) std::abort();
        sv->store = server::openSqliteStore(std::string(dir) + "/board.sqlite3");
        if (!sv->store) std::abort();
        sv->writes = std::make_unique<server::WriteQueue>(*sv->store);
        sv->board = std::make_unique<server::Board>(*sv->store, *sv->writes, server::Rules{});
        // No rate limit: every input reaches the routes.
        server::Limits open{1e12, 1e12, 1e12, 1e12, 1e12 * 3600, 1e12};
        // Records are taken in and stored (no verifier plays them here).
        sv->records = server::openSqliteVerifyQueue(std::string(dir) + "/board.sqlite3");
        sv->api = std::make_unique<server::Api>(*sv->board, open, server::CorsPolicy({"https://allowed.example"}),
                                                server::RecordIntake{sv->records.get(), {}, 1000000});
        return sv;
    }();
    return *s;
}

std::string_view takeLine(std::string_view& rest) {
    const size_t nl = rest.find('\n');
    const std::string_view line = rest.substr(0, nl);
    rest = nl == std::string_view::npos ? std::string_view() : rest.substr(nl + 1);
    return line;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    Service& s = service();
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    server::Request req;
    const std::string_view first = takeLine(rest);
    const size_t space = first.find(' ');
    req.method = std::string(first.substr(0, space));
    req.target = space == std::string_view::npos ? "/" : std::string(first.substr(space + 1));
    req.authorization = std::string(takeLine(rest));
    req.origin = std::string(takeLine(rest));
    req.body = std::string(rest.substr(0, server::kMaxBody));
    req.address = "127.0.0.1";
    req.resume = [](std::function<void()> work) { work(); };
    auto replied = std::make_shared<std::promise<server::Response>>();
    auto answer = replied->get_future();
    s.api->handle(req, [replied](server::Response r) { replied->set_value(std::move(r)); });
    const server::Response r = answer.get();
    if (r.status < 200 || r.status > 599) std::abort();
    return 0;
}
