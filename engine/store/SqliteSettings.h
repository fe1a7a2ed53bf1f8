#pragma once
// The settings store on SQLite: reads from memory, writes batched into durable transactions.
#include <map>
#include <set>
#include <string>
#include <variant>

#include "engine/core/Settings.h"

struct sqlite3;

namespace engine {

class Log;

class SqliteSettings : public Settings {
public:
    /// Opens (or creates) the store at `path`. A file that is not a readable database of ours is
    /// moved aside (kept under a new name, reported with both paths) and the store starts empty.
    SqliteSettings(std::string path, Log& log);
    ~SqliteSettings() override;

    int32_t getInt(const std::string& key, int32_t fallback = 0) const override;
    std::string getString(const std::string& key, const std::string& fallback = "") const override;
    bool hasKey(const std::string& key) const override { return values_.count(key) != 0; }
    void setInt(const std::string& key, int32_t value) override;
    void setString(const std::string& key, const std::string& value) override;
    void deleteKey(const std::string& key) override;
    /// Commits every write so far; returns once it is on disk.
    void save() override;
    /// Commits pending writes once they are `kFlushDelay` seconds old.
    void tick(double wallSeconds) override;
    void persistPending() override { commit(); }

    static constexpr double kFlushDelay = 1.0;
    const std::string& path() const { return path_; }
    /// Where a damaged file was moved, or empty.
    const std::string& movedAsidePath() const { return movedAside_; }

private:
    using Value = std::variant<int32_t, std::string>;
    bool open();
    bool loadAll();
    void moveAside(const std::string& why);
    void closeDb();
    void commit();
    void markDirty(const std::string& key);

    std::string path_;
    Log& log_;
    sqlite3* db_ = nullptr;
    std::map<std::string, Value> values_;
    std::set<std::string> dirty_;
    double dirtySince_ = -1.0;
    double lastTick_ = 0.0;
    std::string movedAside_;
};

}  // namespace engine
