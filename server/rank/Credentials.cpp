/*
 * Makes a player's id and token from OpenSSL's random bytes, and checks a presented token by
 * hashing it again and comparing the hex text with the stored hash.
 */
#include "server/rank/Credentials.h"

#include <openssl/crypto.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include <stdexcept>

namespace server {
namespace {

// The high four bits come first, so the byte 0xa7 gives "a7".
std::string hex(const unsigned char* p, std::size_t n) {
    static const char* digits = "0123456789abcdef";
    std::string s(n * 2, '0');
    for (std::size_t i = 0; i < n; ++i) {
        s[2 * i] = digits[p[i] >> 4];
        s[2 * i + 1] = digits[p[i] & 15];
    }
    return s;
}

std::string randomHex(std::size_t bytes) {
    unsigned char buf[64];
    // More than 64 bytes would overrun the buffer; that and a failed draw both throw, so no
    // unfilled bytes are returned.
    if (bytes > sizeof buf || RAND_bytes(buf, int(bytes)) != 1) throw std::runtime_error("no random bytes");
    return hex(buf, bytes);
}

bool lowerHex(std::string_view s) {
    for (char c : s)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

}  // namespace

Credentials makeCredentials() { return Credentials{randomHex(8), randomHex(32)}; }

std::string hashToken(std::string_view token) {
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(token.data()), token.size(), digest);
    return hex(digest, sizeof digest);
}

bool tokenMatches(std::string_view token, std::string_view storedHash) {
    const std::string h = hashToken(token);
    // The sizes must agree first, because CRYPTO_memcmp reads h.size() bytes from both sides.
    return h.size() == storedHash.size() && CRYPTO_memcmp(h.data(), storedHash.data(), h.size()) == 0;
}

bool wellFormedId(std::string_view id) { return id.size() == 16 && lowerHex(id); }

}  // namespace server
