/*
 * Keeps winning records as text in numbered slots of the settings store, with one index string
 * that gives their order by age. The functions parse that index afresh when they need it, so no
 * state lives in memory and the store is the only truth. Adding a record evicts from the front of
 * the index and appends at its back; a submission reads from the front. Nothing here calls the
 * store's save().
 */
#include "game/ranking/WinRecordStore.h"

#include <sstream>
#include <utility>

#include "common/leaderboard/WireNames.h"
#include "common/replay/WinRecord.h"
#include "engine/core/Settings.h"

namespace WinRecordStore {

namespace {

struct Entry {
    int slot;
    std::string id;
};

// Splits the index at white space and each item at its first colon, so "3:ab 0:cd" gives slot 3,
// then slot 0. A damaged item is skipped and the rest still count.
std::vector<Entry> readIndex(const engine::Settings& store) {
    std::vector<Entry> out;
    std::istringstream in(store.getString(kIndexKey, ""));
    std::string item;
    while (in >> item) {
        const auto colon = item.find(':');
        // At most two characters before the colon, all checked to be digits below, keep stoi()
        // from throwing or overflowing.
        if (colon == std::string::npos || colon == 0 || colon > 2) continue;
        int slot = 0;
        bool digits = true;
        for (std::size_t i = 0; i < colon; ++i) digits = digits && item[i] >= '0' && item[i] <= '9';
        if (!digits) continue;
        slot = std::stoi(item.substr(0, colon));
        if (slot < 0 || slot >= kMaxKept) continue;
        bool taken = false;
        for (const Entry& e : out) taken = taken || e.slot == slot;
        // When two items name the same slot the first one wins, since both would point at the same
        // text.
        if (!taken) out.push_back({slot, item.substr(colon + 1)});
    }
    return out;
}

// An id must hold no white space, or readIndex() would split it. An empty index removes the key
// altogether.
void writeIndex(engine::Settings& store, const std::vector<Entry>& index) {
    std::string s;
    for (const Entry& e : index) s += (s.empty() ? "" : " ") + std::to_string(e.slot) + ":" + e.id;
    if (s.empty()) store.deleteKey(kIndexKey);
    else store.setString(kIndexKey, s);
}

}  // namespace

std::string slotKey(int slot) { return "WIN_RECORD_" + std::to_string(slot); }

void keep(engine::Settings& store, const std::string& id, const std::string& text) {
    // An oversized record is refused before any older one is evicted for it.
    if (text.size() > replay::kMaxRecordBytes) return;
    std::vector<Entry> index = readIndex(store);
    std::size_t bytes = text.size();
    for (const Entry& e : index) bytes += store.getString(slotKey(e.slot), "").size();
    // The oldest make room, by count and by size.
    while (!index.empty() && (int(index.size()) >= kMaxKept || bytes > kMaxKeptBytes)) {
        // The size has to be taken before the key is deleted; afterwards the slot would read as
        // empty and the total would never shrink.
        bytes -= store.getString(slotKey(index.front().slot), "").size();
        store.deleteKey(slotKey(index.front().slot));
        index.erase(index.begin());
    }
    // Finds the lowest free slot: with 0, 1 and 3 taken it is 2. The eviction above leaves fewer
    // than kMaxKept entries, so the result is always below kMaxKept, as readIndex() demands.
    int slot = 0;
    for (bool taken = true; taken; ++slot) {
        taken = false;
        for (const Entry& e : index) taken = taken || e.slot == slot;
        if (!taken) break;
    }
    store.setString(slotKey(slot), text);
    index.push_back({slot, id});
    writeIndex(store, index);
}

std::vector<Kept> kept(const engine::Settings& store) {
    std::vector<Kept> out;
    for (const Entry& e : readIndex(store)) {
        std::string text = store.getString(slotKey(e.slot), "");
        if (!text.empty()) out.push_back({e.id, std::move(text)});
    }
    return out;
}

// Takes records from the oldest on and stops at the first that no longer fits, so a smaller, newer
// one never overtakes it. With a bound of 10 bytes, sizes 12, 6, 5 and 1 yield only the 6.
std::vector<Kept> forSubmission(const engine::Settings& store) {
    std::vector<Kept> out;
    std::size_t bytes = 0;
    for (Kept& k : kept(store)) {
        if (int(out.size()) >= leaderboard::wire::kMaxRecordsPerSubmission) break;
        if (bytes + k.text.size() > leaderboard::wire::kMaxRecordBytesPerSubmission) {
            if (out.empty()) continue;  // one record past the bound alone is never sent
            break;
        }
        bytes += k.text.size();
        out.push_back(std::move(k));
    }
    return out;
}

// Looks at the index alone, so it can be true while kept() returns nothing because the listed
// slots are empty.
bool any(const engine::Settings& store) { return !readIndex(store).empty(); }

void drop(engine::Settings& store, const std::string& id) {
    std::vector<Entry> index = readIndex(store);
    for (auto it = index.begin(); it != index.end(); ++it)
        if (it->id == id) {
            store.deleteKey(slotKey(it->slot));
            // Erasing invalidates the iterator, so the loop must end here; only the oldest entry
            // with this id goes.
            index.erase(it);
            writeIndex(store, index);
            return;
        }
}

}  // namespace WinRecordStore
