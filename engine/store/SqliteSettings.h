#pragma once
// The settings store on SQLite: reads from memory, every write committed before the next frame.
//
// The store tells damage from trouble. Only a file that is not a database of ours, or fails its
// integrity check, is moved aside (kept under a new name, reported with both paths). A file that
// is locked elsewhere, read-only, on a full disk or not readable by this user is never renamed
// and never written over:
//  - readable but not writable: its values are shown and this run's changes are kept in memory,
//    written once the file can be written again;
//  - not even readable: the store starts in memory; once the file can be read it is read first,
//    and this run's changes are merged into it only for keys the file does not hold, so that a
//    run that could not see the saved progress never replaces it.
// Retries are single non-blocking attempts made between frames, with back-off; each kind of
// failure is reported once, and so is the recovery.
#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <variant>

#include "engine/core/Settings.h"
#include "engine/store/SqliteFile.h"
#include "engine/store/StoreTrouble.h"

namespace engine {

class Log;

class SqliteSettings : public Settings {
public:
    enum class Mode {
        Writable,  ///< the file is open for writing
        ReadOnly,  ///< the file's values are loaded; writes wait in memory
        Memory,    ///< the file could not be read; values are this run's own
    };

    /// Opens (or creates) the store at `path`, never waiting on a lock held elsewhere.
    SqliteSettings(std::string path, Log& log);
    ~SqliteSettings() override;

    int32_t getInt(const std::string& key, int32_t fallback = 0) const override;
    std::string getString(const std::string& key, const std::string& fallback = "") const override;
    bool hasKey(const std::string& key) const override { return values_.count(key) != 0; }
    void setInt(const std::string& key, int32_t value) override;
    void setString(const std::string& key, const std::string& value) override;
    void deleteKey(const std::string& key) override;
    /// Commits every write so far; once this returns they are on disk, unless the store is in
    /// trouble, in which case they are kept and retried.
    void save() override;
    /// Once a frame: commits pending writes at once; in trouble, retries when the back-off allows.
    void tick(double seconds) override;
    /// When `tick` next has work: the next attempt while writes wait (or a store in memory tries
    /// its file again); kNever when everything is committed.
    double commitDueAt() const override {
        const bool waiting = mode_ == Mode::Writable ? !dirty_.empty() : !dirty_.empty() || mode_ == Mode::Memory;
        return waiting ? std::max(now_, nextAttempt_) : kNever;
    }
    /// One attempt now, whatever the back-off (app pause, quit).
    void persistPending() override;

    Mode mode() const { return mode_; }
    /// The failure that holds writes back now, or `None`.
    StoreTrouble trouble() const { return trouble_; }
    /// Whether writes are waiting to be committed.
    bool pending() const { return !dirty_.empty(); }
    const std::string& path() const { return path_; }
    /// Where a damaged file was moved, or empty.
    const std::string& movedAsidePath() const { return movedAside_; }

    /// Seconds of the first retry after a failure; each further failure doubles it up to the longest.
    static constexpr double kFirstRetry = 0.25;
    static constexpr double kLongestRetry = 8.0;

private:
    using Value = SqliteFile::Value;
    void attach();
    bool makeFolder();
    bool reattach();
    bool commit();
    void merge(const SqliteFile::Values& stored);
    bool moveAside(const std::string& why);
    void enterTrouble(StoreTrouble trouble, const std::string& line);
    void leaveTrouble();
    void markDirty(const std::string& key);
    /// True when `key` holds `value` already, with no write of it pending.
    bool unchanged(const std::string& key, const Value& value) const;
    std::string folder() const;

    std::string path_;
    Log& log_;
    SqliteFile file_;
    Mode mode_ = Mode::Memory;
    std::map<std::string, Value> values_;
    std::set<std::string> dirty_;
    bool blind_ = false;  ///< started in memory while a file existed that could not be read
    StoreTrouble trouble_ = StoreTrouble::None;
    StoreTrouble reported_ = StoreTrouble::None;
    double now_ = 0.0;
    double nextAttempt_ = 0.0;
    double backoff_ = kFirstRetry;
    std::string movedAside_;
};

}  // namespace engine
