#include "server/http/Cors.h"

#include <algorithm>

namespace server {

bool CorsPolicy::allows(const std::string& origin) const {
    if (origin.empty()) return false;
    return std::any_of(origins_.begin(), origins_.end(),
                       [&](const std::string& o) { return o == "*" || o == origin; });
}

std::vector<std::pair<std::string, std::string>> CorsPolicy::answerHeaders(const std::string& origin) const {
    // The origin itself rather than "*", so that a cache between never hands one origin's
    // answer to another: hence also "Vary".
    return {{"Access-Control-Allow-Origin", origin}, {"Vary", "Origin"}};
}

std::vector<std::pair<std::string, std::string>> CorsPolicy::preflightHeaders() {
    return {{"Access-Control-Allow-Methods", "GET, POST"},
            {"Access-Control-Allow-Headers", "Authorization, Content-Type"},
            {"Access-Control-Max-Age", "600"}};
}

bool CorsPolicy::wellFormed(const std::string& origin) {
    if (origin == "*") return true;
    const std::size_t sep = origin.find("://");
    if (sep == std::string::npos || sep == 0) return false;
    const std::string scheme = origin.substr(0, sep);
    if (scheme != "http" && scheme != "https") return false;
    const std::string rest = origin.substr(sep + 3);
    if (rest.empty()) return false;
    // A host and an optional port: no path, query, user or anything a browser never sends.
    return std::all_of(rest.begin(), rest.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '-' || c == ':' || c == '[' ||
               c == ']';
    });
}

}  // namespace server
