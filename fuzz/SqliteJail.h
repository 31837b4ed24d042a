#pragma once

// Keeps SQLite inside the fuzz scratch folder: a default file system layer
// that refuses to open or delete any named file elsewhere. A statement that
// got past the database layer (ATTACH, VACUUM INTO) can then write nothing
// outside, whatever path the fuzzer makes up.

#include <sqlite3.h>

#include <cstring>
#include <string>

#include "fuzz/FuzzSupport.h"

namespace fuzz {

namespace jail_detail {

inline sqlite3_vfs*& inner() {
    static sqlite3_vfs* vfs = nullptr;
    return vfs;
}

inline bool inside(const char* name) {
    if (!name) return true;  // a temporary file of SQLite's own
    const std::string folder = scratchFolder().string() + "/";
    return std::strncmp(name, folder.c_str(), folder.size()) == 0 &&
           std::strstr(name + folder.size(), "..") == nullptr;
}

inline int open(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* outFlags) {
    if (!inside(name)) return SQLITE_CANTOPEN;
    return inner()->xOpen(inner(), name, file, flags, outFlags);
}

inline int remove(sqlite3_vfs*, const char* name, int syncDir) {
    if (!inside(name)) return SQLITE_IOERR_DELETE;
    return inner()->xDelete(inner(), name, syncDir);
}

}  // namespace jail_detail

inline void jailSqlite() {
    static const bool done = [] {
        sqlite3_initialize();
        sqlite3_vfs* base = sqlite3_vfs_find(nullptr);
        if (!base) fail("no SQLite file system layer");
        jail_detail::inner() = base;
        static sqlite3_vfs jailed = *base;
        jailed.zName = "quillory-fuzz-jail";
        jailed.pNext = nullptr;
        jailed.xOpen = jail_detail::open;
        jailed.xDelete = jail_detail::remove;
        if (sqlite3_vfs_register(&jailed, 1) != SQLITE_OK) fail("cannot register the jail");
        return true;
    }();
    (void)done;
}

}  // namespace fuzz
