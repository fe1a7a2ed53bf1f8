#pragma once
// Replies written as they are read: JSON text appended straight to a buffer, with no value tree
// in between. Strings are escaped in one pass, byte for byte as the service's JSON has always
// read (nlohmann-json's compact form: UTF-8 kept as it is, only the quote, the backslash and
// control characters escaped, bytes that are not UTF-8 replaced by U+FFFD).
#include <cstdint>
#include <string>
#include <string_view>

namespace server {

struct Row;

class JsonWriter {
public:
    /// Appends to `out`, which the caller owns (and may reuse from reply to reply).
    explicit JsonWriter(std::string& out) : out_(out) {}

    /// Text known to be JSON already: punctuation and keys, as in raw("{\"rows\":[").
    JsonWriter& raw(std::string_view json) {
        out_.append(json);
        return *this;
    }
    /// `text` as a quoted JSON string.
    JsonWriter& string(std::string_view text);
    JsonWriter& number(int64_t value);
    /// One board row: {"id","l","n","rank","s","w","won"}, the keys in the order they always had
    /// (sorted), "won" being the levels won that the board is ranked by.
    JsonWriter& row(const Row& r);

private:
    std::string& out_;
};

/// Whether `text` is well-formed UTF-8 (no overlong forms, surrogates or code points past U+10FFFF).
bool validUtf8(std::string_view text);

}  // namespace server
