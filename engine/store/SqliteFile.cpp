/*
 * Keeps the settings in one SQLite table, through a single connection held in db_. An open runs
 * check, which vets the file and sets up an empty one, and then readAll, which fills the caller's
 * map; either step closes the connection when it fails. A write needs an earlier successful
 * read-write open and, unlike open, leaves the connection in place after a failure so that it can
 * be tried again. Failures come back as an Outcome that pairs a StoreTrouble kind with SQLite's
 * own message.
 */
#include "engine/store/SqliteFile.h"

#include <sqlite3.h>

#include "engine/core/DataFile.h"

#include <cstdio>
#include <system_error>

namespace engine {

namespace {

// Marks the file as ours, so a database of some other program is never taken for a store.
constexpr int kApplicationId = 0x47657441;  // "GetA"
constexpr int kSchemaVersion = 1;

// A file name as a URI path: every byte outside the unreserved set is percent-encoded, so no
// character of the name can be read as a query or a fragment.
std::string uriFor(const std::string& path, const char* query) {
    std::string uri = "file:";
    for (unsigned char c : path) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/' ||
                           c == '-' || c == '_' || c == '.' || c == '~';
        if (plain) {
            uri += char(c);
        } else {
            // Room for the percent sign, two hex digits and the terminating zero: a '?' in the
            // name becomes %3F.
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            uri += hex;
        }
    }
    return uri + "?" + query;
}

// One statement that yields at most one row; `text`/`number` get its first column.
int stepOnce(sqlite3* db, const char* sql, std::string* text, int* number) {
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(st);
        // A row and a finished statement both become SQLITE_OK, so callers have a single value to
        // test. Without a row, the outputs keep what the caller put in them.
        if (rc == SQLITE_ROW) {
            if (text) {
                const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
                *text = t ? t : "";
            }
            if (number) *number = sqlite3_column_int(st, 0);
            rc = SQLITE_OK;
        } else if (rc == SQLITE_DONE) {
            rc = SQLITE_OK;
        }
    }
    // Finalizing ends the life of the column text, which is why it was copied above. A null
    // statement, left by a failed prepare, is accepted.
    sqlite3_finalize(st);
    return rc;
}

}  // namespace

void SqliteFile::close() {
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
}

// Builds the Outcome for a failed call and closes the connection. The error number, code and
// message all belong to the handle, so they must be read before close.
SqliteFile::Outcome SqliteFile::failure(int resultCode, const std::string& what) {
    Outcome out;
    const int sysErr = db_ ? sqlite3_system_errno(db_) : 0;
    const int code = db_ ? sqlite3_extended_errcode(db_) : resultCode;
    out.trouble = troubleFromSqlite(resultCode != SQLITE_OK ? resultCode : code, sysErr);
    // A failure must not pass for success, so a code that maps to None is reported as an
    // input/output error.
    if (out.trouble == StoreTrouble::None) out.trouble = StoreTrouble::IoError;
    out.detail = what + ": " + (db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(resultCode));
    if (sysErr != 0) {
        std::error_code ec(sysErr, std::generic_category());
        out.detail += " (" + ec.message() + ")";
    }
    close();
    return out;
}

SqliteFile::Outcome SqliteFile::open(const std::string& path, Access access, Values& out) {
    close();
    out.clear();
    // Without SQLite's own mutex, a connection must not be used by two threads at the same time.
    int flags = SQLITE_OPEN_NOMUTEX;
    std::string name = path;
    switch (access) {
        case Access::ReadWrite: flags |= SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE; break;
        case Access::ReadOnly: flags |= SQLITE_OPEN_READONLY; break;
        case Access::Immutable:
            flags |= SQLITE_OPEN_READONLY | SQLITE_OPEN_URI;
            name = uriFor(path, "immutable=1");
            break;
    }
    // SQLite usually hands back a handle even when opening fails; failure takes the message from
    // it and then closes it.
    const int rc = sqlite3_open_v2(name.c_str(), &db_, flags, nullptr);
    if (rc != SQLITE_OK) return failure(rc, "cannot open the file");
    // No busy wait: a lock held elsewhere is reported at once and retried between frames.
    sqlite3_busy_timeout(db_, 0);
    sqlite3_extended_result_codes(db_, 1);

    // The operating system may have let a write-protected file be opened for reading only; say
    // so before reading anything, since on such media the write-ahead log may not open either.
    if (access == Access::ReadWrite && sqlite3_db_readonly(db_, "main") == 1) {
        close();
        return {StoreTrouble::ReadOnly, "the file or its folder is write-protected"};
    }
    Outcome checked = check(access);
    if (!checked.ok()) return checked;
    Outcome read = readAll(out);
    // Reading can fail halfway through the table, so the rows gathered until then are dropped.
    if (!read.ok()) out.clear();
    return read;
}

SqliteFile::Outcome SqliteFile::check(Access access) {
    std::string verdict;
    // A sound file yields the single row "ok". Otherwise the first row names a problem, and that
    // one is enough for the diagnostic.
    int rc = stepOnce(db_, "PRAGMA quick_check", &verdict, nullptr);
    if (rc != SQLITE_OK) return failure(rc, "cannot read the file");
    if (verdict != "ok") {
        Outcome out{StoreTrouble::Damaged, "it fails its integrity check (" + oneLine(verdict) + ")"};
        close();
        return out;
    }
    int appId = 0, tables = 0;
    if ((rc = stepOnce(db_, "PRAGMA application_id", nullptr, &appId)) != SQLITE_OK)
        return failure(rc, "cannot read the file");
    if ((rc = stepOnce(db_, "SELECT count(*) FROM sqlite_master", nullptr, &tables)) != SQLITE_OK)
        return failure(rc, "cannot read the file");

    // A file that was just created has application id 0 and no tables. Id 0 with tables present
    // means another program's database, which the next test turns away.
    const bool fresh = appId == 0 && tables == 0;
    if (!fresh && appId != kApplicationId) {
        Outcome out{StoreTrouble::Damaged, "it is not a settings database of this game"};
        close();
        return out;
    }
    // The statements below write to the file, so the read-only modes stop here. An empty file
    // opened that way passes this check, but readAll then reports its missing table as damage.
    if (access != Access::ReadWrite) return {};

    if (fresh) {
        const std::string make = "PRAGMA journal_mode=WAL; PRAGMA application_id=" + std::to_string(kApplicationId) +
                                 "; PRAGMA user_version=" + std::to_string(kSchemaVersion) +
                                 "; CREATE TABLE settings (key TEXT PRIMARY KEY NOT NULL, int_value INTEGER, "
                                 "text_value TEXT)";
        if ((rc = sqlite3_exec(db_, make.c_str(), nullptr, nullptr, nullptr)) != SQLITE_OK)
            return failure(rc, "cannot set up the file");
    }
    // The journal mode is stored in the file, but the synchronous level belongs to the connection
    // and has to be set at each open. With the write-ahead log, FULL syncs the log at each commit,
    // which is what makes a finished write durable.
    if ((rc = sqlite3_exec(db_, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL", nullptr, nullptr, nullptr)) !=
        SQLITE_OK)
        return failure(rc, "cannot set up the file");
    // Closing copies the log into the file (SQLite's default) on purpose: a log left beside the
    // file cannot be opened again on a full disk, since its index needs room.
    return {};
}

SqliteFile::Outcome SqliteFile::readAll(Values& out) {
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db_, "SELECT key, int_value, text_value FROM settings", -1, &st, nullptr);
    if (rc != SQLITE_OK) {
        // A file of ours without its table was cut short or edited by hand.
        if ((rc & 0xff) == SQLITE_ERROR) {
            // The message is copied out before close, since it belongs to the connection.
            Outcome o{StoreTrouble::Damaged, std::string("its settings table is missing (") + sqlite3_errmsg(db_) + ")"};
            close();
            return o;
        }
        return failure(rc, "cannot read the settings");
    }
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        const auto* k = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        if (!k) continue;
        // The text column is looked at first, so it wins if both are filled. A row with neither is
        // left out, as if the key were not stored.
        if (sqlite3_column_type(st, 2) != SQLITE_NULL) {
            const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st, 2));
            // The length comes from SQLite and not from the terminating zero, so text with a zero
            // byte inside is read back whole.
            out[k] = std::string(t ? t : "", size_t(sqlite3_column_bytes(st, 2)));
        } else if (sqlite3_column_type(st, 1) != SQLITE_NULL) {
            out[k] = int32_t(sqlite3_column_int64(st, 1));
        }
    }
    // The statement goes before failure can close the connection, because sqlite3_close refuses
    // while a statement is still open.
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE) return failure(rc, "cannot read the settings");
    return {};
}

SqliteFile::Outcome SqliteFile::write(const Values& values, const std::set<std::string>& keys) {
    if (!db_) return {StoreTrouble::IoError, "the file is not open"};
    // IMMEDIATE takes the write lock at the start, so a lock held elsewhere shows up here, before
    // a row has been touched.
    int rc = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        Outcome out;
        out.trouble = troubleFromSqlite(sqlite3_extended_errcode(db_), sqlite3_system_errno(db_));
        out.detail = std::string("cannot begin a transaction: ") + sqlite3_errmsg(db_);
        return out;
    }
    sqlite3_stmt* up = nullptr;
    sqlite3_stmt* del = nullptr;
    rc = sqlite3_prepare_v2(db_,
                            "INSERT INTO settings (key, int_value, text_value) VALUES (?1, ?2, ?3) "
                            "ON CONFLICT(key) DO UPDATE SET int_value = excluded.int_value, "
                            "text_value = excluded.text_value",
                            -1, &up, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_prepare_v2(db_, "DELETE FROM settings WHERE key = ?1", -1, &del, nullptr);
    for (const std::string& key : keys) {
        if (rc != SQLITE_OK) break;
        auto it = values.find(key);
        sqlite3_stmt* st = it == values.end() ? del : up;
        // A statement that has been stepped must be reset before it can be bound again; the two
        // statements are prepared once and reused for all the keys.
        sqlite3_reset(st);
        sqlite3_clear_bindings(st);
        sqlite3_bind_text(st, 1, key.data(), int(key.size()), SQLITE_TRANSIENT);
        if (it != values.end()) {
            if (auto* i = std::get_if<int32_t>(&it->second)) {
                sqlite3_bind_int64(st, 2, *i);
                // The unused column is set to null and the upsert overwrites both. If a key went
                // from text to a number and kept its old text, readAll would prefer that text.
                sqlite3_bind_null(st, 3);
            } else {
                const std::string& s = std::get<std::string>(it->second);
                sqlite3_bind_null(st, 2);
                sqlite3_bind_text(st, 3, s.data(), int(s.size()), SQLITE_TRANSIENT);
            }
        }
        rc = sqlite3_step(st);
        if (rc == SQLITE_DONE) rc = SQLITE_OK;
    }
    // Both statements are finished before COMMIT or ROLLBACK runs. If the loop stopped early, rc
    // still holds the error and COMMIT is skipped.
    sqlite3_finalize(up);
    sqlite3_finalize(del);
    if (rc == SQLITE_OK) rc = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) return {};
    // Read the cause before the rollback replaces it.
    Outcome out;
    out.trouble = troubleFromSqlite(sqlite3_extended_errcode(db_), sqlite3_system_errno(db_));
    if (out.trouble == StoreTrouble::None) out.trouble = StoreTrouble::IoError;
    out.detail = std::string("saving failed: ") + sqlite3_errmsg(db_);
    // SQLite rolls back by itself on some errors, such as a full disk, and autocommit is then on
    // again. If the transaction is still open it has to be ended here, or the next BEGIN would
    // fail.
    if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    return out;
}

}  // namespace engine
