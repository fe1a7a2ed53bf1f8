#pragma once
// The page's storage: the data folder lives in memory and is copied to IndexedDB (emscripten's
// IDBFS, mounted by the page before the game starts) after every commit of the settings store.
// One copy runs at a time; a commit during one asks for one more after it. A save counts as done
// when the copy that followed it reports back. Nothing waits for it: the frames go on.
namespace engine {

class BrowserStorage {
public:
    /// The page's one storage.
    static BrowserStorage& instance();

    /// Whether the data folder is kept (false: the browser has no IndexedDB, as in some private
    /// modes; the game then plays with what memory holds).
    bool persistent() const;
    /// A commit happened: copy the folder out, now or after the copy under way.
    void requestSync();
    /// Whether a commit is not yet in IndexedDB (a copy runs or waits).
    bool saving() const { return inFlight_ || again_; }
    /// Called by the page when a copy has ended.
    void synced(bool ok);

private:
    void start();
    bool inFlight_ = false;
    bool again_ = false;
};

}  // namespace engine
