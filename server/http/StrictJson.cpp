/*
 * Runs nlohmann's parser over a request body with a callback that watches the parse events and
 * keeps the first repeated key or excess depth it meets; the caller gets either the whole value or
 * an empty result with *problem filled in.
 */
#include "server/http/StrictJson.h"

#include <set>
#include <vector>

namespace server {

std::optional<nlohmann::json> parseStrictJson(const std::string& body, std::string* problem) {
    using nlohmann::json;
    // The keys seen so far in each object being read, innermost last.
    std::vector<std::set<std::string>> open;
    std::string fault;
    const json::parser_callback_t check = [&](int depth, json::parse_event_t event, json& parsed) {
        // Returning false drops a value but does not stop the parser, so later events still arrive
        // here and must not replace the first fault.
        if (!fault.empty()) return false;
        if (depth > kMaxJsonDepth) {
            fault = "the body nests deeper than " + std::to_string(kMaxJsonDepth) + " levels";
            return false;
        }
        switch (event) {
            case json::parse_event_t::object_start: open.emplace_back(); break;
            case json::parse_event_t::object_end: if (!open.empty()) open.pop_back(); break;
            case json::parse_event_t::key:
                // Each open object has its own set, so {"a":{"a":1}} passes while {"a":1,"a":2}
                // fails at the second insert.
                if (!open.empty() && !open.back().insert(parsed.get<std::string>()).second)
                    fault = "the key \"" + parsed.get<std::string>() + "\" is given twice";
                break;
            default: break;
        }
        return fault.empty();
    };
    json j;
    try {
        j = json::parse(body, check);
    } catch (const json::parse_error&) {
        *problem = "the body is not JSON in valid UTF-8";
        return std::nullopt;
    } catch (const json::out_of_range&) {
        // A number past what a double holds ("1e999").
        *problem = "the body holds a number too large to read";
        return std::nullopt;
    }
    // With a fault, j may lack the values the callback dropped, so it must not be returned.
    if (!fault.empty()) {
        *problem = fault;
        return std::nullopt;
    }
    return j;
}

}  // namespace server
