#pragma once
// Request bodies are untrusted: a body that names a key twice in one object (which parsers
// resolve differently: the last wins here, the first elsewhere) or nests deeper than any form
// the service takes is refused instead of being read one way or another.
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace server {

/// The deepest nesting a body may have (the submission form with its records needs 4).
inline constexpr int kMaxJsonDepth = 16;

/// `body` parsed, or empty with `*problem` saying why: not JSON, a key given twice, too deep.
std::optional<nlohmann::json> parseStrictJson(const std::string& body, std::string* problem);

}  // namespace server
