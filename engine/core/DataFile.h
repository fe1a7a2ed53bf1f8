#pragma once
// Reading a data file under the limits of DataLimits.h: only a regular file, only so many bytes,
// parsed without unbounded recursion, refusing duplicate fields. Every refusal is one line that
// says what was expected.
#include <filesystem>
#include <string>
#include <string_view>

#include "engine/core/Trace.h"

namespace engine {

/// Reads the whole of `path` into `out` when it is a regular file of at most `maxBytes`.
/// Otherwise returns false with `error` saying why ("is a directory, not a file", ...).
bool readDataText(const std::filesystem::path& path, std::size_t maxBytes, std::string& out, std::string& error);

/// Parses JSON text with the depth and field limits; duplicate fields are refused. On failure
/// `error` names where in the document it went wrong ("objects[2].children[0]: ...").
bool parseDataJson(std::string_view text, Json& out, std::string& error);

/// `readDataText` then `parseDataJson`, with the file's limit.
bool readDataJson(const std::filesystem::path& path, Json& out, std::string& error);

/// Whether `rel`, a path written in a data file, names a place inside `root` (the assets folder):
/// relative, no ".." out of it, no symbolic link leading out. Otherwise false with `error` saying
/// what was expected.
bool confinedPath(const std::filesystem::path& root, std::string_view rel, std::filesystem::path& resolved,
                  std::string& error);

/// `s` with every line break replaced by "; ", so that a report stays one line.
std::string oneLine(std::string_view s);

}  // namespace engine
