/*
 * Puts a thin SQLite VFS in front of the default one and lets tests switch its faults on and off
 * while it runs. Installed registers the layer; from then on files opened through the default VFS
 * go through xOpen, which gives each handle a method table that hands its calls to the real handle
 * stored behind it. The switches and the pointer to the real VFS are shared by the whole process,
 * so an Installed has to be there before a connection is opened and outlive it.
 */
#pragma once
// A file layer for SQLite that passes everything to the system's own, except what a test asks
// to fail: writes that find the disk full, a data folder that is read-only. It also counts every
// sleep SQLite asks for, so a test can tell that nothing waited on a lock.
// Installed as the default while it lives; one at a time.
#include <sqlite3.h>

#include <atomic>
#include <cerrno>
#include <cstring>

namespace faultvfs {

struct Faults {
    // Checked in xWrite alone: reads, truncation and syncs still go to the real file while it is
    // set.
    std::atomic<bool> diskFull{false};
    // Takes effect only when a file is opened, so handles that are already open keep their access.
    std::atomic<bool> readOnly{false};
    std::atomic<int> sleeps{0};
};

inline Faults& faults() {
    static Faults f;
    return f;
}

inline sqlite3_vfs*& realVfs() {
    static sqlite3_vfs* v = nullptr;
    return v;
}

struct File {
    // Has to stay the first member: SQLite passes a pointer to this part, and inner() casts it to
    // the whole File.
    sqlite3_file base;
    sqlite3_file* real;
};

inline sqlite3_file* inner(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }

inline int xClose(sqlite3_file* f) { return inner(f)->pMethods->xClose(inner(f)); }
inline int xRead(sqlite3_file* f, void* b, int n, sqlite3_int64 o) { return inner(f)->pMethods->xRead(inner(f), b, n, o); }
inline int xWrite(sqlite3_file* f, const void* b, int n, sqlite3_int64 o) {
    if (faults().diskFull) {
        errno = ENOSPC;
        return SQLITE_FULL;
    }
    return inner(f)->pMethods->xWrite(inner(f), b, n, o);
}
inline int xTruncate(sqlite3_file* f, sqlite3_int64 s) { return inner(f)->pMethods->xTruncate(inner(f), s); }
inline int xSync(sqlite3_file* f, int fl) { return inner(f)->pMethods->xSync(inner(f), fl); }
inline int xFileSize(sqlite3_file* f, sqlite3_int64* s) { return inner(f)->pMethods->xFileSize(inner(f), s); }
inline int xLock(sqlite3_file* f, int l) { return inner(f)->pMethods->xLock(inner(f), l); }
inline int xUnlock(sqlite3_file* f, int l) { return inner(f)->pMethods->xUnlock(inner(f), l); }
inline int xCheckReservedLock(sqlite3_file* f, int* r) { return inner(f)->pMethods->xCheckReservedLock(inner(f), r); }
inline int xFileControl(sqlite3_file* f, int op, void* a) { return inner(f)->pMethods->xFileControl(inner(f), op, a); }
inline int xSectorSize(sqlite3_file* f) { return inner(f)->pMethods->xSectorSize(inner(f)); }
inline int xDeviceCharacteristics(sqlite3_file* f) { return inner(f)->pMethods->xDeviceCharacteristics(inner(f)); }
inline int xShmMap(sqlite3_file* f, int pg, int sz, int ext, void volatile** p) {
    return inner(f)->pMethods->xShmMap(inner(f), pg, sz, ext, p);
}
inline int xShmLock(sqlite3_file* f, int o, int n, int fl) { return inner(f)->pMethods->xShmLock(inner(f), o, n, fl); }
inline void xShmBarrier(sqlite3_file* f) { inner(f)->pMethods->xShmBarrier(inner(f)); }
inline int xShmUnmap(sqlite3_file* f, int d) { return inner(f)->pMethods->xShmUnmap(inner(f), d); }
inline int xFetch(sqlite3_file* f, sqlite3_int64 o, int n, void** p) { return inner(f)->pMethods->xFetch(inner(f), o, n, p); }
inline int xUnfetch(sqlite3_file* f, sqlite3_int64 o, void* p) { return inner(f)->pMethods->xUnfetch(inner(f), o, p); }

// The table is static because open files keep pointing to it. Its entries are matched by position,
// and the leading 3 is the structure version that tells SQLite the shared-memory and fetch entries
// are present.
inline const sqlite3_io_methods* methods() {
    // Memory-mapped reads would bypass the layer: leave xFetch to say "not mapped".
    static const sqlite3_io_methods m = {3,       xClose,       xRead,        xWrite,         xTruncate,
                                         xSync,   xFileSize,    xLock,        xUnlock,        xCheckReservedLock,
                                         xFileControl, xSectorSize, xDeviceCharacteristics, xShmMap, xShmLock,
                                         xShmBarrier,  xShmUnmap,   xFetch,       xUnfetch};
    return &m;
}

inline int xOpen(sqlite3_vfs*, const char* name, sqlite3_file* f, int flags, int* outFlags) {
    File* file = reinterpret_cast<File*>(f);
    // SQLite calls xClose even after a failed open if pMethods is set, so it stays null until the
    // real open has succeeded.
    file->base.pMethods = nullptr;
    // The real handle lies right behind this struct, in the extra room that szOsFile asks SQLite
    // to allocate.
    file->real = reinterpret_cast<sqlite3_file*>(file + 1);
    // An open with READWRITE, CREATE and MAIN_DB goes on as READONLY and MAIN_DB: the bit for the
    // kind of file is kept. CREATE must go too, as it is only valid together with READWRITE.
    if (faults().readOnly && (flags & SQLITE_OPEN_READWRITE)) {
        // What the system's layer does for a file it may only read: open it for reading, say so.
        flags = (flags & ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) | SQLITE_OPEN_READONLY;
    }
    int local = 0;
    const int rc = realVfs()->xOpen(realVfs(), name, file->real, flags, &local);
    if (outFlags) *outFlags = local;
    if (rc != SQLITE_OK) return rc;
    file->base.pMethods = methods();
    return SQLITE_OK;
}

inline int xSleep(sqlite3_vfs*, int micros) {
    ++faults().sleeps;
    return realVfs()->xSleep(realVfs(), micros);
}

// Swaps in the real VFS as the first argument, since its functions expect their own structure
// there and not this layer's.
#define FAULTVFS_FORWARD(name, ...) realVfs()->name(realVfs(), __VA_ARGS__)
inline int xDelete(sqlite3_vfs*, const char* n, int s) { return FAULTVFS_FORWARD(xDelete, n, s); }
inline int xAccess(sqlite3_vfs*, const char* n, int fl, int* r) { return FAULTVFS_FORWARD(xAccess, n, fl, r); }
inline int xFullPathname(sqlite3_vfs*, const char* n, int sz, char* out) {
    return FAULTVFS_FORWARD(xFullPathname, n, sz, out);
}
inline void* xDlOpen(sqlite3_vfs*, const char* n) { return FAULTVFS_FORWARD(xDlOpen, n); }
inline void xDlError(sqlite3_vfs*, int n, char* m) { FAULTVFS_FORWARD(xDlError, n, m); }
inline void (*xDlSym(sqlite3_vfs*, void* h, const char* s))(void) { return FAULTVFS_FORWARD(xDlSym, h, s); }
inline void xDlClose(sqlite3_vfs*, void* h) { FAULTVFS_FORWARD(xDlClose, h); }
inline int xRandomness(sqlite3_vfs*, int n, char* out) { return FAULTVFS_FORWARD(xRandomness, n, out); }
inline int xCurrentTime(sqlite3_vfs*, double* t) { return FAULTVFS_FORWARD(xCurrentTime, t); }
inline int xGetLastError(sqlite3_vfs*, int n, char* m) { return FAULTVFS_FORWARD(xGetLastError, n, m); }
inline int xCurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* t) { return FAULTVFS_FORWARD(xCurrentTimeInt64, t); }
#undef FAULTVFS_FORWARD

/// Installs the layer as SQLite's default for its lifetime, with every fault off.
class Installed {
public:
    Installed() {
        // Must come before the registration below; afterwards the default would be this layer, and
        // each call would forward to itself.
        realVfs() = sqlite3_vfs_find(nullptr);
        faults().diskFull = false;
        faults().readOnly = false;
        faults().sleeps = 0;
        std::memset(&vfs_, 0, sizeof vfs_);
        // Version 2 covers xCurrentTimeInt64 and stops short of the system-call hooks of version
        // 3, which are not filled in.
        vfs_.iVersion = 2;
        vfs_.szOsFile = int(sizeof(File)) + realVfs()->szOsFile;
        vfs_.mxPathname = realVfs()->mxPathname;
        vfs_.zName = "getaway-faults";
        vfs_.xOpen = xOpen;
        vfs_.xDelete = xDelete;
        vfs_.xAccess = xAccess;
        vfs_.xFullPathname = xFullPathname;
        vfs_.xDlOpen = xDlOpen;
        vfs_.xDlError = xDlError;
        vfs_.xDlSym = xDlSym;
        vfs_.xDlClose = xDlClose;
        vfs_.xRandomness = xRandomness;
        vfs_.xSleep = xSleep;
        vfs_.xCurrentTime = xCurrentTime;
        vfs_.xGetLastError = xGetLastError;
        vfs_.xCurrentTimeInt64 = xCurrentTimeInt64;
        sqlite3_vfs_register(&vfs_, 1);
    }
    ~Installed() {
        // Connections must be closed by now, because SQLite reaches vfs_ through the pointer it
        // was given. Registering the real VFS again with 1 makes it the default once more.
        sqlite3_vfs_unregister(&vfs_);
        sqlite3_vfs_register(realVfs(), 1);
    }
    // SQLite's list holds the address of vfs_, so a copy would be an unregistered structure whose
    // destructor still changed the default.
    Installed(const Installed&) = delete;
    Installed& operator=(const Installed&) = delete;
    // The qualifier is needed: a plain faults() would find this member and call itself.
    Faults& faults() const { return faultvfs::faults(); }

private:
    sqlite3_vfs vfs_;
};

}  // namespace faultvfs
