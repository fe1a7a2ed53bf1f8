#pragma once
// A rank index per instance over a store several instances share. Each instance fills its
// index from one committed state of the store and then follows the store's change log: a
// thread of its own polls it, and a writer catches up right after its own commit, so a player
// reads their own write at once and every other instance's within about one poll.
#include <chrono>
#include <memory>

#include "server/store/Store.h"

namespace server {

struct FeedOptions {
    std::chrono::milliseconds poll{2};  // how often the log is asked for what is new
    int64_t keepVersions = 200000;  // batches the log keeps for instances that fall behind
    std::chrono::seconds trimEvery{10};
};

/// `store` (which must keep a change log) with its reads served from an index that follows it.
std::unique_ptr<Store> withSharedRankIndex(std::unique_ptr<Store> store, FeedOptions options = {});

}  // namespace server
