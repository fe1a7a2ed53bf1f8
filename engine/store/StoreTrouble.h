#pragma once
// What can keep the settings store from its file, in the words its diagnostics use. Only damage
// (a file that is not a database of ours, or fails its integrity check) is a reason to move the
// file aside; every other kind is trouble the store waits out with the file left as it is.
#include <string>

namespace engine {

enum class StoreTrouble {
    None,
    Damaged,        ///< not a database, not ours, or failing its integrity check
    Locked,         ///< another process holds a lock on it
    DiskFull,       ///< no space left to write
    ReadOnly,       ///< a read-only file, folder or filesystem
    NoPermission,   ///< the file or folder may not be read or written by this user
    CannotCreate,   ///< the folder or the file does not exist and cannot be made
    IoError,        ///< any other failure of the device
};

/// A phrase that completes "settings store '<path>' ...", e.g. "is locked by another process".
const char* describeTrouble(StoreTrouble trouble);

/// The kind of a failed SQLite call, from its result code and the operating system's error
/// number of the last file operation (0 when none).
StoreTrouble troubleFromSqlite(int resultCode, int systemErrno);

/// The kind of a failed file-system call.
StoreTrouble troubleFromErrno(int systemErrno);

}  // namespace engine
