#pragma once
// Cross-origin access for the browser build, whose page comes from another origin than the
// service. Only origins named on the command line get the headers a browser asks for, and only
// for what the game's client sends: GET and POST, with "Authorization" and "Content-Type".
// With none named (the default) the service answers no cross-origin request, and a preflight
// gets a refusal.
#include <string>
#include <utility>
#include <vector>

namespace server {

class CorsPolicy {
public:
    CorsPolicy() = default;
    /// `origins`: exact origins ("https://play.example.org", scheme, host and any port, no
    /// path), or "*" for any.
    explicit CorsPolicy(std::vector<std::string> origins) : origins_(std::move(origins)) {}

    /// Whether a request from `origin` (the Origin header, "" when absent) may be read by its page.
    bool allows(const std::string& origin) const;
    /// The headers every answer to an allowed origin carries.
    std::vector<std::pair<std::string, std::string>> answerHeaders(const std::string& origin) const;
    /// What the answer to an allowed preflight (an OPTIONS request with an Origin) adds to those.
    static std::vector<std::pair<std::string, std::string>> preflightHeaders();

    /// Whether `origin` has the shape the command line may name: "*", or scheme://host[:port].
    static bool wellFormed(const std::string& origin);

private:
    std::vector<std::string> origins_;
};

}  // namespace server
