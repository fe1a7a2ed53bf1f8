#pragma once
// The leaderboard service as the tests meet it: the real binary started on a free port in its
// own data folder, and a small HTTP client that speaks to it over loopback.
#include <sys/types.h>

#include <filesystem>
#include <map>
#include <optional>
#include <utility>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace lbtest {

using nlohmann::json;

struct Reply {
    int status = 0;
    std::string body;
    std::string contentType;
    std::string retryAfter;
    /// Every header of the answer, by its name in lower case.
    std::map<std::string, std::string> headers;
    json parsed() const { return json::parse(body); }
    /// The header's value, "" when the answer has none.
    std::string header(const std::string& lowerName) const {
        auto it = headers.find(lowerName);
        return it == headers.end() ? std::string() : it->second;
    }
};

/// A registered player's credentials.
struct Player {
    std::string id;
    std::string token;
};

/// The submission form {"n", "l", "s", "w"}.
inline json form(const std::string& name, int level, const char* set = "EASY", int hardSetsDone = 0) {
    return json{{"n", name}, {"l", level}, {"s", set}, {"w", hardSetsDone}};
}

/// One running service; stopped (SIGTERM) when the object goes.
class Service {
public:
    /// Starts the binary with `args` after "--port 0"; waits until it listens.
    explicit Service(std::vector<std::string> args, const std::filesystem::path& logFile);
    ~Service();
    Service(const Service&) = delete;
    Service& operator=(const Service&) = delete;

    unsigned port() const { return port_; }
    /// Kills the process at once, as a crash or a power cut would.
    void kill9();

    using Headers = std::vector<std::pair<std::string, std::string>>;
    Reply request(const std::string& method, const std::string& target, const std::string& body = "",
                  const std::string& token = "", const Headers& extra = {}) const;
    Reply get(const std::string& target) const { return request("GET", target); }
    /// Sends `raw` bytes as they are and returns what came back before the server closed.
    std::string raw(const std::string& raw) const;

    /// Registers a new player.
    Player join() const;
    Reply submit(const Player& p, const json& form) const;

private:
    pid_t pid_ = -1;
    unsigned port_ = 0;
};

/// A folder under the system's temporary folder, removed with the object.
struct TempDir {
    TempDir();
    ~TempDir();
    std::filesystem::path path;
};

std::string binary();

}  // namespace lbtest
