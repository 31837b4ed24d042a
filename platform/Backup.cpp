#include "platform/Backup.h"

#include <sqlite3.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

namespace platform {

namespace {

constexpr int kBusyTimeoutMs = 5000;

struct DbCloser {
    sqlite3* db = nullptr;
    ~DbCloser() { sqlite3_close(db); }
};

// Removes the temporary file unless the copy was moved into place.
struct TempFile {
    std::string path;
    bool kept = false;
    ~TempFile() {
        if (!kept && !path.empty()) {
            ::unlink(path.c_str());
            ::unlink((path + "-journal").c_str());
        }
    }
};

}  // namespace

void BackupDatabase(const Connection& source, const std::filesystem::path& target) {
    if (!source.Connected()) throw DbError("No catalogue is open, so none can be copied.");
    const std::string targetText = target.string();
    const std::filesystem::path folder =
        target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");

    std::string hidden = ".";
    hidden += target.filename().string();
    hidden += ".XXXXXX";
    const std::string pattern = (folder / hidden).string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int fd = ::mkstemp(name.data());
    if (fd < 0) {
        throw FileError("The file \"" + targetText +
                        "\" cannot be written: " + std::strerror(errno) + ".");
    }
    // mkstemp makes the file private; the copy is read like any other file.
    ::fchmod(fd, 0644);
    ::close(fd);
    TempFile temp{name.data()};

    DbCloser copy;
    if (sqlite3_open_v2(temp.path.c_str(), &copy.db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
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
    if (sqlite3_close(copy.db) != SQLITE_OK) {
        throw DbError("The catalogue copy \"" + targetText + "\" cannot be closed.");
    }
    copy.db = nullptr;

    if (::rename(temp.path.c_str(), targetText.c_str()) != 0) {
        throw FileError("The file \"" + targetText +
                        "\" cannot be written: " + std::strerror(errno) + ".");
    }
    temp.kept = true;
}

}  // namespace platform
