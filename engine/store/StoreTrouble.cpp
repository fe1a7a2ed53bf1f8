/*
 * Sorts SQLite result codes and system error numbers into the few kinds of trouble the store acts
 * on, and gives each kind its wording. The SQLite mapping hands over to the errno mapping when a
 * file could not be opened or read and the system left an error number.
 */
#include "engine/store/StoreTrouble.h"

#include <sqlite3.h>

#include <cerrno>

namespace engine {

const char* describeTrouble(StoreTrouble trouble) {
    switch (trouble) {
        case StoreTrouble::None: return "is working";
        case StoreTrouble::Damaged: return "is damaged";
        case StoreTrouble::Locked: return "is locked by another process";
        case StoreTrouble::DiskFull: return "cannot be written: the disk is full";
        case StoreTrouble::ReadOnly: return "is read-only";
        case StoreTrouble::NoPermission: return "may not be read or written by this user (permission denied)";
        case StoreTrouble::CannotCreate: return "cannot be created";
        case StoreTrouble::IoError: return "cannot be read or written (input/output error)";
    }
    // Reached only by a value outside the enumerators.
    return "is in an unknown state";
}

StoreTrouble troubleFromErrno(int systemErrno) {
    switch (systemErrno) {
        case ENOSPC:
#ifdef EDQUOT
        // Not every platform defines this one; a used-up quota is treated like a full disk.
        case EDQUOT:
#endif
            return StoreTrouble::DiskFull;
        case EROFS: return StoreTrouble::ReadOnly;
        case EACCES:
        case EPERM: return StoreTrouble::NoPermission;
        case EAGAIN:
        case EBUSY: return StoreTrouble::Locked;
        case ENOENT:
        case ENOTDIR: return StoreTrouble::CannotCreate;
        default: return StoreTrouble::IoError;
    }
}

StoreTrouble troubleFromSqlite(int resultCode, int systemErrno) {
    // The low byte is the primary code, so extended codes need no cases of their own:
    // SQLITE_IOERR_WRITE is 778, and 778 & 0xff is 10, SQLITE_IOERR.
    switch (resultCode & 0xff) {
        case SQLITE_OK:
        case SQLITE_ROW:
        case SQLITE_DONE: return StoreTrouble::None;
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT: return StoreTrouble::Damaged;
        case SQLITE_BUSY:
        case SQLITE_LOCKED: return StoreTrouble::Locked;
        case SQLITE_FULL: return StoreTrouble::DiskFull;
        // A system error of EACCES shows that permissions, not the medium, forbid the write.
        case SQLITE_READONLY: return systemErrno == EACCES ? StoreTrouble::NoPermission : StoreTrouble::ReadOnly;
        case SQLITE_PERM:
        case SQLITE_AUTH: return StoreTrouble::NoPermission;
        case SQLITE_CANTOPEN:
        case SQLITE_IOERR:
            // The device's own error says more than SQLite's summary of it.
            if (systemErrno != 0) return troubleFromErrno(systemErrno);
            return (resultCode & 0xff) == SQLITE_CANTOPEN ? StoreTrouble::CannotCreate : StoreTrouble::IoError;
        default: return StoreTrouble::IoError;
    }
}

}  // namespace engine
