/*
 * Keeps one token bucket per key, spread over shards by the key's hash so that threads with
 * different keys seldom wait on one lock. Buckets refill only when touched, from the time elapsed,
 * so no timer is needed.
 */
#include "server/http/RateLimiter.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace server {

namespace {
constexpr std::size_t kSweepAbove = 100000;  // buckets per shard before full ones are dropped
}

// A burst below 1 would cap every bucket under the one token a request costs.
RateLimiter::RateLimiter(double perSecond, double burst) : perSecond_(perSecond), burst_(std::max(burst, 1.0)) {}

bool RateLimiter::allow(const std::string& key) {
    if (perSecond_ <= 0) return true;
    const auto now = std::chrono::steady_clock::now();
    Shard& shard = shards_[std::hash<std::string>{}(key) % shards_.size()];
    std::lock_guard lock(shard.mutex);
    if (shard.buckets.size() > kSweepAbove) {
        // A bucket that would be full by now equals a new one, so dropping it changes no answer.
        std::erase_if(shard.buckets, [&](const auto& kv) {
            return kv.second.tokens + std::chrono::duration<double>(now - kv.second.at).count() * perSecond_ >= burst_;
        });
    }
    auto [it, fresh] = shard.buckets.try_emplace(key, Bucket{burst_, now});
    Bucket& b = it->second;
    // At 2 per second, an empty bucket holds one token again after 0.5 s.
    b.tokens = std::min(burst_, b.tokens + std::chrono::duration<double>(now - b.at).count() * perSecond_);
    b.at = now;
    if (b.tokens < 1.0) return false;
    b.tokens -= 1.0;
    return true;
}

int RateLimiter::retryAfterSeconds() const {
    return perSecond_ <= 0 ? 1 : std::max(1, int(std::ceil(1.0 / perSecond_)));
}

}  // namespace server
