/*
 * Answers reads from values_ and records changed keys in dirty_, which commit writes to the file
 * in one transaction. The constructor attaches to the file and so picks the mode; while the mode
 * is not Writable, reattach tries the file again and merges what it finds with this run's changes.
 * Calls to tick drive both, spaced by now_, nextAttempt_ and backoff_ after a failure, while
 * persistPending ignores that spacing. Failures pass through enterTrouble and a successful commit
 * through leaveTrouble, which keep the back-off and the once-only reports in step.
 */
#include "engine/store/SqliteSettings.h"

#include <algorithm>
#include <chrono>
#include <filesystem>

#include "engine/core/Log.h"
#include "engine/core/Trace.h"

namespace engine {

namespace fs = std::filesystem;

SqliteSettings::SqliteSettings(std::string path, Log& log) : path_(std::move(path)), log_(log) { attach(); }

SqliteSettings::~SqliteSettings() {
    // One last attempt, whatever the back-off says; changes that still cannot be written are lost
    // with this object.
    persistPending();
    file_.close();
}

std::string SqliteSettings::folder() const {
    const fs::path parent = fs::path(path_).parent_path();
    // A bare file name has no parent, so the messages name the current folder as ".".
    return parent.empty() ? std::string(".") : parent.string();
}

// Reports its own failure through enterTrouble, so attach and reattach just stop when it returns
// false.
bool SqliteSettings::makeFolder() {
    const fs::path parent = fs::path(path_).parent_path();
    std::error_code ec;
    if (parent.empty() || fs::is_directory(parent, ec)) return true;
    fs::create_directories(parent, ec);
    if (!ec) return true;
    enterTrouble(StoreTrouble::CannotCreate, "settings folder '" + parent.string() + "' cannot be created (" +
                                                 ec.message() + "); settings are kept in memory until it can be");
    return false;
}

void SqliteSettings::attach() {
    if (!makeFolder()) {
        mode_ = Mode::Memory;
        return;
    }

    SqliteFile::Values stored;
    SqliteFile::Outcome out = file_.open(path_, SqliteFile::Access::ReadWrite, stored);
    // After a successful move the path is free, and the second open creates a new, empty store
    // there. If the move fails, the outcome stays Damaged and is dealt with below.
    if (out.trouble == StoreTrouble::Damaged && moveAside(out.detail))
        out = file_.open(path_, SqliteFile::Access::ReadWrite, stored);
    if (out.ok()) {
        mode_ = Mode::Writable;
        values_ = std::move(stored);
        return;
    }

    std::error_code existsError;
    const bool exists = fs::exists(path_, existsError);
    // A lock means that somebody has the file open, so it does not count as a file that cannot be
    // created.
    if (!exists && out.trouble != StoreTrouble::Locked) {
        mode_ = Mode::Memory;
        enterTrouble(out.trouble, "settings store '" + path_ + "' cannot be created in folder '" + folder() + "' (" +
                                      describeTrouble(out.trouble) + ": " + out.detail +
                                      "); settings are kept in memory for this run");
        return;
    }

    // Trouble, not damage: show what is stored if it can be read at all.
    SqliteFile::Outcome read;
    if (out.trouble != StoreTrouble::Damaged) {
        read = file_.open(path_, SqliteFile::Access::ReadOnly, stored);
        // An immutable open ignores locks and the write-ahead log, so it comes last, and not for a
        // locked file, which may be changing while it is read.
        if (!read.ok() && read.trouble != StoreTrouble::Locked && read.trouble != StoreTrouble::Damaged)
            read = file_.open(path_, SqliteFile::Access::Immutable, stored);
    } else {
        read = out;
    }
    // Only the Writable mode keeps a connection; the other two open the file afresh in reattach.
    file_.close();
    if (read.ok()) {
        mode_ = Mode::ReadOnly;
        values_ = std::move(stored);
        enterTrouble(out.trouble, "settings store '" + path_ + "' " + describeTrouble(out.trouble) + " (" +
                                      out.detail + "); the saved settings are shown and this run's changes are " +
                                      "kept in memory until it can be written");
        return;
    }
    mode_ = Mode::Memory;
    // Remembers that the file may hold values this run has not seen, so that merge lets them win.
    // A damaged file has none to protect.
    blind_ = read.trouble != StoreTrouble::Damaged;
    enterTrouble(read.trouble, "settings store '" + path_ + "' in folder '" + folder() + "' " +
                                   describeTrouble(read.trouble) + " and cannot be read (" + read.detail +
                                   "); this run starts with default settings kept in memory, and the saved file " +
                                   "is left untouched");
}

bool SqliteSettings::moveAside(const std::string& why) {
    file_.close();
    const auto stamp =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    std::string target = path_ + ".damaged-" + std::to_string(stamp);
    // A second move within the same second gets a counter: after ".damaged-100" comes
    // ".damaged-100-1".
    for (int n = 1; fs::exists(target); ++n) target = path_ + ".damaged-" + std::to_string(stamp) + "-" + std::to_string(n);
    std::error_code ec;
    fs::rename(path_, target, ec);
    if (ec) {
        log_.error("settings store '" + path_ + "' is damaged (" + why + ") and could not be moved aside: " + ec.message());
        return false;
    }
    // SQLite finds these files by the database's name, so any left behind would be taken as
    // belonging to the new store. A failed rename here does not undo the move.
    for (const char* side : {"-wal", "-shm", "-journal"}) {
        std::error_code e2;
        if (fs::exists(path_ + side)) fs::rename(path_ + side, target + side, e2);
    }
    movedAside_ = target;
    log_.error("settings store '" + path_ + "' is damaged (" + why + "); it was moved to '" + target +
               "' and the settings start empty");
    return true;
}

void SqliteSettings::enterTrouble(StoreTrouble trouble, const std::string& line) {
    trouble_ = trouble;
    // The current delay is used before it is doubled, so failures in a row wait 0.25, 0.5, 1, 2, 4
    // and then 8 seconds each time.
    nextAttempt_ = now_ + backoff_;
    backoff_ = std::min(backoff_ * 2.0, kLongestRetry);
    // The same kind of trouble is logged once; another kind, or a recovery in between, makes it
    // log again.
    if (trouble == reported_) return;
    reported_ = trouble;
    log_.error(line);
}

void SqliteSettings::leaveTrouble() {
    backoff_ = kFirstRetry;
    nextAttempt_ = 0.0;
    // This runs after each successful write, so the recovery line is logged only if there was
    // trouble to recover from.
    if (trouble_ == StoreTrouble::None && reported_ == StoreTrouble::None) return;
    trouble_ = StoreTrouble::None;
    reported_ = StoreTrouble::None;
    log_.error("settings store '" + path_ + "' works again; the changes kept in memory are saved");
}

// Brings the file's values into memory. Say the file holds 7 and this run wrote 1: normally 1
// stays and waits to be written, but in a blind run 7 comes back and the key is no longer pending.
// Keys without a pending write take the stored value either way.
void SqliteSettings::merge(const SqliteFile::Values& stored) {
    int kept = 0;
    for (const auto& [key, value] : stored) {
        if (!dirty_.count(key)) {
            values_[key] = value;
        } else if (blind_) {
            // This run changed the key without seeing what was saved: the saved value stays.
            values_[key] = value;
            dirty_.erase(key);
            ++kept;
        }
    }
    if (kept > 0)
        log_.error("settings store '" + path_ + "' can be read again; " + std::to_string(kept) +
                   " saved values that this run changed without seeing them were kept as saved");
    // From here on the saved values have been seen, so in later merges this run's own writes win.
    blind_ = false;
}

bool SqliteSettings::reattach() {
    if (!makeFolder()) return false;
    SqliteFile::Values stored;
    SqliteFile::Outcome out = file_.open(path_, SqliteFile::Access::ReadWrite, stored);
    if (out.trouble == StoreTrouble::Damaged && moveAside(out.detail)) {
        // What the run holds is all there is now: the new file gets every value.
        for (const auto& [key, value] : values_) dirty_.insert(key);
        blind_ = false;
        out = file_.open(path_, SqliteFile::Access::ReadWrite, stored);
    }
    if (out.ok()) {
        // Merging comes before the commit, so that keys which must keep their saved value have
        // left dirty_ by the time it is written.
        merge(stored);
        mode_ = Mode::Writable;
        return commit();
    }
    file_.close();
    // A store in memory has not shown the saved values yet, so even a file that can only be read
    // is worth loading. A ReadOnly store already has them.
    if (mode_ == Mode::Memory && out.trouble != StoreTrouble::Locked && out.trouble != StoreTrouble::Damaged) {
        SqliteFile::Outcome read = file_.open(path_, SqliteFile::Access::ReadOnly, stored);
        if (!read.ok() && read.trouble != StoreTrouble::Locked)
            read = file_.open(path_, SqliteFile::Access::Immutable, stored);
        file_.close();
        if (read.ok()) {
            merge(stored);
            mode_ = Mode::ReadOnly;
        }
    }
    enterTrouble(out.trouble, "settings store '" + path_ + "' " + describeTrouble(out.trouble) + " (" + out.detail +
                                  "); changes are kept in memory and saving is retried");
    return false;
}

bool SqliteSettings::commit() {
    if (mode_ != Mode::Writable) return false;
    if (dirty_.empty()) {
        // Reattaching can succeed with nothing left to write, and the trouble has to be cleared
        // then too.
        if (trouble_ != StoreTrouble::None) leaveTrouble();
        return true;
    }
    // The write is all or nothing, so after a failure dirty_ is kept whole and the next attempt
    // repeats it.
    const SqliteFile::Outcome out = file_.write(values_, dirty_);
    if (out.ok()) {
        dirty_.clear();
        leaveTrouble();
        committed();
        return true;
    }
    enterTrouble(out.trouble, "settings store '" + path_ + "' " + describeTrouble(out.trouble) + " (" + out.detail +
                                  "); changes are kept in memory and saving is retried");
    return false;
}

int32_t SqliteSettings::getInt(const std::string& key, int32_t fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    if (auto* v = std::get_if<int32_t>(&it->second)) return *v;
    // A key stored as text is not converted; asking for it as a number gives the fallback.
    return fallback;
}

std::string SqliteSettings::getString(const std::string& key, const std::string& fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    if (auto* v = std::get_if<std::string>(&it->second)) return *v;
    return fallback;
}

void SqliteSettings::markDirty(const std::string& key) { dirty_.insert(key); }

bool SqliteSettings::unchanged(const std::string& key, const Value& value) const {
    // A key with no write pending holds what the file holds: writing the same value again would
    // only cost a commit (and its wait for the disk) for nothing.
    const auto it = values_.find(key);
    // The comparison includes the type, so the number 1 and the text "1" count as different
    // values.
    return it != values_.end() && it->second == value && dirty_.count(key) == 0;
}

void SqliteSettings::setInt(const std::string& key, int32_t value) {
    if (!unchanged(key, Value(value))) {
        values_[key] = value;
        markDirty(key);
    }
    if (trace_) trace_->emit("settings_write", {{"key", key}, {"value", value}});
}

void SqliteSettings::setString(const std::string& key, const std::string& value) {
    if (!unchanged(key, Value(value))) {
        values_[key] = value;
        markDirty(key);
    }
    if (trace_) trace_->emit("settings_write", {{"key", key}, {"value", value}});
}

void SqliteSettings::deleteKey(const std::string& key) {
    // With the key gone from values_ but marked dirty, the next write deletes its row.
    values_.erase(key);
    markDirty(key);
}

void SqliteSettings::save() {
    if (trace_) trace_->emit("settings_save");
    // Outside the Writable mode the changes just stay pending; tick and persistPending are what
    // open the file again.
    if (mode_ == Mode::Writable) commit();
}

void SqliteSettings::persistPending() {
    if (mode_ == Mode::Writable) commit();
    else if (!dirty_.empty()) reattach();
}

void SqliteSettings::tick(double seconds) {
    // Set first, because enterTrouble counts the next attempt from this time.
    now_ = seconds;
    if (mode_ == Mode::Writable && dirty_.empty()) return;
    // With no trouble nextAttempt_ is 0, so pending writes go out on the very next tick.
    if (now_ < nextAttempt_) return;
    if (mode_ == Mode::Writable) commit();
    else if (!dirty_.empty() || mode_ == Mode::Memory) reattach();
}

}  // namespace engine
