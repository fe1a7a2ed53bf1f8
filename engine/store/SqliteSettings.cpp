#include "engine/store/SqliteSettings.h"

#include <sqlite3.h>

#include <chrono>
#include <filesystem>

#include "engine/core/Log.h"
#include "engine/core/Trace.h"

namespace engine {

namespace {

// Marks the file as ours, so a database of some other program is never taken for a store.
constexpr int kApplicationId = 0x47657441;  // "GetA"
constexpr int kSchemaVersion = 1;

bool exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

int pragmaInt(sqlite3* db, const char* sql) {
    sqlite3_stmt* st = nullptr;
    int v = -1;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
        v = sqlite3_column_int(st, 0);
    sqlite3_finalize(st);
    return v;
}

}  // namespace

SqliteSettings::SqliteSettings(std::string path, Log& log) : path_(std::move(path)), log_(log) {
    if (!open()) {
        moveAside("it is not a readable settings database");
        if (!open()) {
            log_.error("settings store '" + path_ + "' cannot be created; settings are kept in memory only");
            closeDb();
        }
    }
}

SqliteSettings::~SqliteSettings() {
    commit();
    closeDb();
}

void SqliteSettings::closeDb() {
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
}

void SqliteSettings::moveAside(const std::string& why) {
    closeDb();
    namespace fs = std::filesystem;
    const auto stamp = std::chrono::duration_cast<std::chrono::seconds>(
                           std::chrono::system_clock::now().time_since_epoch())
                           .count();
    std::string target = path_ + ".damaged-" + std::to_string(stamp);
    for (int n = 1; fs::exists(target); ++n) target = path_ + ".damaged-" + std::to_string(stamp) + "-" + std::to_string(n);
    std::error_code ec;
    fs::rename(path_, target, ec);
    for (const char* side : {"-wal", "-shm", "-journal"}) {
        std::error_code e2;
        if (fs::exists(path_ + side)) fs::rename(path_ + side, target + side, e2);
    }
    if (ec) {
        log_.error("settings store '" + path_ + "' is damaged (" + why + ") and could not be moved aside: " + ec.message());
        return;
    }
    movedAside_ = target;
    log_.error("settings store '" + path_ + "' is damaged (" + why + "); it was moved to '" + target +
               "' and the settings start empty");
}

bool SqliteSettings::open() {
    closeDb();
    values_.clear();
    std::error_code ec;
    const auto parent = std::filesystem::path(path_).parent_path();
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    if (sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        closeDb();
        return false;
    }
    sqlite3_busy_timeout(db_, 2000);
    if (pragmaInt(db_, "PRAGMA quick_check") == -1) {  // not a database at all
        closeDb();
        return false;
    }
    sqlite3_stmt* st = nullptr;
    bool okCheck = false;
    if (sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW) {
        const unsigned char* r = sqlite3_column_text(st, 0);
        okCheck = r && std::string(reinterpret_cast<const char*>(r)) == "ok";
    }
    sqlite3_finalize(st);
    if (!okCheck) {
        closeDb();
        return false;
    }
    const int appId = pragmaInt(db_, "PRAGMA application_id");
    const int tables = pragmaInt(db_, "SELECT count(*) FROM sqlite_master");
    if (appId == 0 && tables == 0) {
        // A new file: make it ours.
        if (!exec(db_, "PRAGMA journal_mode=WAL") ||
            !exec(db_, ("PRAGMA application_id=" + std::to_string(kApplicationId)).c_str()) ||
            !exec(db_, ("PRAGMA user_version=" + std::to_string(kSchemaVersion)).c_str()) ||
            !exec(db_, "CREATE TABLE settings (key TEXT PRIMARY KEY NOT NULL, int_value INTEGER, text_value TEXT)")) {
            closeDb();
            return false;
        }
    } else if (appId != kApplicationId) {
        closeDb();
        return false;
    }
    exec(db_, "PRAGMA journal_mode=WAL");
    exec(db_, "PRAGMA synchronous=FULL");
    return loadAll();
}

bool SqliteSettings::loadAll() {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db_, "SELECT key, int_value, text_value FROM settings", -1, &st, nullptr) != SQLITE_OK) {
        closeDb();
        return false;
    }
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        const auto* k = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        if (!k) continue;
        if (sqlite3_column_type(st, 2) != SQLITE_NULL) {
            const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st, 2));
            values_[k] = std::string(t ? t : "", size_t(sqlite3_column_bytes(st, 2)));
        } else if (sqlite3_column_type(st, 1) != SQLITE_NULL) {
            values_[k] = int32_t(sqlite3_column_int64(st, 1));
        }
    }
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE) {
        closeDb();
        values_.clear();
        return false;
    }
    return true;
}

int32_t SqliteSettings::getInt(const std::string& key, int32_t fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    if (auto* v = std::get_if<int32_t>(&it->second)) return *v;
    return fallback;
}

std::string SqliteSettings::getString(const std::string& key, const std::string& fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    if (auto* v = std::get_if<std::string>(&it->second)) return *v;
    return fallback;
}

void SqliteSettings::markDirty(const std::string& key) {
    dirty_.insert(key);
    if (dirtySince_ < 0) dirtySince_ = lastTick_;
}

void SqliteSettings::setInt(const std::string& key, int32_t value) {
    values_[key] = value;
    markDirty(key);
    if (trace_) trace_->emit("settings_write", {{"key", key}, {"value", value}});
}

void SqliteSettings::setString(const std::string& key, const std::string& value) {
    values_[key] = value;
    markDirty(key);
    if (trace_) trace_->emit("settings_write", {{"key", key}, {"value", value}});
}

void SqliteSettings::deleteKey(const std::string& key) {
    values_.erase(key);
    markDirty(key);
}

void SqliteSettings::save() {
    if (trace_) trace_->emit("settings_save");
    commit();
}

void SqliteSettings::commit() {
    if (!db_ || dirty_.empty()) {
        dirty_.clear();
        dirtySince_ = -1;
        return;
    }
    if (!exec(db_, "BEGIN IMMEDIATE")) {
        log_.error("settings store '" + path_ + "': cannot begin a transaction: " + sqlite3_errmsg(db_));
        return;
    }
    sqlite3_stmt* up = nullptr;
    sqlite3_stmt* del = nullptr;
    sqlite3_prepare_v2(db_,
                       "INSERT INTO settings (key, int_value, text_value) VALUES (?1, ?2, ?3) "
                       "ON CONFLICT(key) DO UPDATE SET int_value = excluded.int_value, text_value = excluded.text_value",
                       -1, &up, nullptr);
    sqlite3_prepare_v2(db_, "DELETE FROM settings WHERE key = ?1", -1, &del, nullptr);
    bool ok = up && del;
    for (const std::string& key : dirty_) {
        if (!ok) break;
        auto it = values_.find(key);
        sqlite3_stmt* st = it == values_.end() ? del : up;
        sqlite3_reset(st);
        sqlite3_clear_bindings(st);
        sqlite3_bind_text(st, 1, key.data(), int(key.size()), SQLITE_TRANSIENT);
        if (it != values_.end()) {
            if (auto* i = std::get_if<int32_t>(&it->second)) {
                sqlite3_bind_int64(st, 2, *i);
                sqlite3_bind_null(st, 3);
            } else {
                const std::string& s = std::get<std::string>(it->second);
                sqlite3_bind_null(st, 2);
                sqlite3_bind_text(st, 3, s.data(), int(s.size()), SQLITE_TRANSIENT);
            }
        }
        ok = sqlite3_step(st) == SQLITE_DONE;
    }
    sqlite3_finalize(up);
    sqlite3_finalize(del);
    if (ok && exec(db_, "COMMIT")) {
        dirty_.clear();
        dirtySince_ = -1;
    } else {
        log_.error("settings store '" + path_ + "': saving failed: " + sqlite3_errmsg(db_) + "; will try again");
        exec(db_, "ROLLBACK");
    }
}

void SqliteSettings::tick(double wallSeconds) {
    lastTick_ = wallSeconds;
    if (dirtySince_ >= 0 && wallSeconds - dirtySince_ >= kFlushDelay) commit();
}

}  // namespace engine
