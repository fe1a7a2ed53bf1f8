#pragma once
// A player's credentials: a random public id and a random secret token. Only the SHA-256 of the
// token is stored, so a copy of the database lets nobody submit as the player.
#include <string>
#include <string_view>

namespace server {

struct Credentials {
    std::string id;  // 16 lowercase hex digits; shown on the board
    std::string token;  // 64 lowercase hex digits; known to the player alone
};

/// Fresh credentials from the system's random source.
Credentials makeCredentials();
/// The stored form of `token`: its SHA-256 in lowercase hex.
std::string hashToken(std::string_view token);
/// Whether `token` hashes to `storedHash`, compared in constant time.
bool tokenMatches(std::string_view token, std::string_view storedHash);
/// Whether `id` has the shape of an id this service issues.
bool wellFormedId(std::string_view id);

}  // namespace server
