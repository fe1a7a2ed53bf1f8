#pragma once
// One connection to the settings file: open it, check that it is ours and sound, read every
// value, write a set of keys in one transaction. Nothing here waits on a lock held elsewhere:
// SQLite's busy wait is never armed, so a locked file is reported at once as `Locked`.
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <variant>

#include "engine/store/StoreTrouble.h"

struct sqlite3;

namespace engine {

class SqliteFile {
public:
    using Value = std::variant<int32_t, std::string>;
    using Values = std::map<std::string, Value>;

    enum class Access {
        ReadWrite,  ///< creates the file (and makes it ours) when it does not exist
        ReadOnly,   ///< reads it as it is, the write-ahead log included
        Immutable,  ///< reads the main file only: for media where not even a reader can keep its
                    ///< shared-memory index (a read-only mount without one)
    };

    struct Outcome {
        StoreTrouble trouble = StoreTrouble::None;
        std::string detail;  ///< SQLite's or the system's own words, for the diagnostic
        bool ok() const { return trouble == StoreTrouble::None; }
    };

    SqliteFile() = default;
    SqliteFile(const SqliteFile&) = delete;
    SqliteFile& operator=(const SqliteFile&) = delete;
    ~SqliteFile() { close(); }

    /// Opens `path`, checks it and reads every stored value into `out` (cleared first). On any
    /// failure the connection is closed and `out` is left empty. A file opened for writing that
    /// the operating system only lets us read is reported as `ReadOnly` (and closed).
    Outcome open(const std::string& path, Access access, Values& out);
    /// Writes the current value of each of `keys` (a key absent from `values` is deleted), all in
    /// one transaction, durable when this returns `ok`.
    Outcome write(const Values& values, const std::set<std::string>& keys);
    void close();
    bool isOpen() const { return db_ != nullptr; }

private:
    Outcome failure(int resultCode, const std::string& what);
    Outcome check(Access access);
    Outcome readAll(Values& out);

    sqlite3* db_ = nullptr;
};

}  // namespace engine
