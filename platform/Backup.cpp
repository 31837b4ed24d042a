/*
 * Copies an open catalogue with SQLite's online backup into the temporary file of a ReplaceFile
 * beside the target, then commits that file onto the target. The steps run in a fixed order: open
 * the copy, set its busy timeout, start the backup, step it until done, finish it, close the copy,
 * commit. Two small guards close the copy's handle and unlink its journal on every exit, a throw
 * included.
 */
#include "platform/Backup.h"

#include <sqlite3.h>
#include <unistd.h>

#include <string>

#include "platform/ReplaceFile.h"

namespace platform {

namespace {

// Busy timeout of the copy's own handle, in milliseconds, the same span the step loop below
// allows.
constexpr int kBusyTimeoutMs = 5000;

// Closes the copy's handle on every exit; sqlite3_close on a null handle does nothing, so the
// explicit close below can clear the field.
struct DbCloser {
    sqlite3* db = nullptr;
    ~DbCloser() { sqlite3_close(db); }
};

// Removes the journal SQLite may leave beside the temporary copy.
struct JournalRemover {
    std::string path;
    ~JournalRemover() { ::unlink((path + "-journal").c_str()); }
};

}  // namespace

void BackupDatabase(const Connection& source, const std::filesystem::path& target) {
    if (!source.Connected()) throw DbError("No catalogue is open, so none can be copied.");
    const std::string targetText = target.string();
    ReplaceFile temp(target);
    // Declared after temp and before copy, so on leaving, the journal is unlinked after the handle
    // is closed and before temp is destroyed.
    const JournalRemover journal{temp.TempName()};

    DbCloser copy;
    if (sqlite3_open_v2(temp.TempName().c_str(), &copy.db, SQLITE_OPEN_READWRITE, nullptr) !=
        SQLITE_OK) {
        throw FileError("The file \"" + targetText + "\" cannot be written: " +
                        (copy.db ? sqlite3_errmsg(copy.db) : "out of memory") + ".");
    }
    sqlite3_busy_timeout(copy.db, kBusyTimeoutMs);

    sqlite3_backup* backup = sqlite3_backup_init(copy.db, "main", source.Handle(), "main");
    if (!backup) {
        throw DbError("The catalogue cannot be copied to \"" + targetText +
                      "\": " + sqlite3_errmsg(copy.db) + ".");
    }
    // Another program writing the catalogue holds it for a moment at most;
    // give up after about five seconds.
    int rc = SQLITE_OK;
    // A step of -1 copies all remaining pages at once; the loop ends on SQLITE_DONE or a hard
    // error, while 100 busy rounds of 50 ms leave rc busy, which throws below.
    for (int attempt = 0; attempt < 100; ++attempt) {
        rc = sqlite3_backup_step(backup, -1);
        if (rc != SQLITE_OK && rc != SQLITE_BUSY && rc != SQLITE_LOCKED) break;
        if (rc != SQLITE_OK) sqlite3_sleep(50);
    }
    sqlite3_backup_finish(backup);
    if (rc != SQLITE_DONE) {
        throw DbError("The catalogue cannot be copied to \"" + targetText +
                      "\": " + sqlite3_errstr(rc) + ".");
    }
    // The close is checked before Commit, so the file that is renamed onto the target is no longer
    // open; clearing the field keeps the closer from closing it again.
    if (sqlite3_close(copy.db) != SQLITE_OK) {
        throw DbError("The catalogue copy \"" + targetText + "\" cannot be closed.");
    }
    copy.db = nullptr;

    temp.Commit();
}

}  // namespace platform
