#pragma once
// Token buckets by key (an address, a player): each key may spend `burst` requests at once and
// earns `perSecond` back. Thread-safe; buckets that have refilled are forgotten now and then.
#include <array>
#include <chrono>
#include <mutex>
#include <string>
#include <unordered_map>

namespace server {

class RateLimiter {
public:
    /// `perSecond` <= 0 lets everything through.
    RateLimiter(double perSecond, double burst);

    /// Spends one request of `key`'s bucket; false when it is empty.
    bool allow(const std::string& key);
    /// Seconds until `key` may send again (at least 1), for the Retry-After header.
    int retryAfterSeconds() const;

private:
    struct Bucket {
        double tokens;
        std::chrono::steady_clock::time_point at;
    };
    struct Shard {
        std::mutex mutex;
        std::unordered_map<std::string, Bucket> buckets;
    };
    double perSecond_;
    double burst_;
    std::array<Shard, 16> shards_;
};

}  // namespace server
