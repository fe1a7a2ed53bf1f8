#include "engine/platform/web/BrowserStorage.h"

#include <emscripten.h>

namespace {

// clang-format off
EM_JS(int, getaway_storage_persistent, (), {
    return Module["getaway"] && Module["getaway"].storagePersistent ? 1 : 0;
});

EM_JS(void, getaway_storage_copy_out, (), {
    FS.syncfs(false, function(err) {
        if (err) console.error("saving to IndexedDB failed: " + err);
        Module["_getaway_storage_synced"](err ? 0 : 1);
    });
});
// clang-format on

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void getaway_storage_synced(int ok) { engine::BrowserStorage::instance().synced(ok != 0); }

namespace engine {

BrowserStorage& BrowserStorage::instance() {
    static BrowserStorage storage;
    return storage;
}

bool BrowserStorage::persistent() const { return getaway_storage_persistent() != 0; }

void BrowserStorage::requestSync() {
    if (!persistent()) return;
    if (inFlight_) {
        again_ = true;
        return;
    }
    start();
}

void BrowserStorage::start() {
    inFlight_ = true;
    again_ = false;
    getaway_storage_copy_out();
}

void BrowserStorage::synced(bool ok) {
    inFlight_ = false;
    // A failed copy is tried again with the next commit; the data is still in memory meanwhile.
    (void)ok;
    if (again_) start();
}

}  // namespace engine
