/*
 * Builds an SQLite catalogue by running a schema script and then a content script into a fresh
 * database file, then moving that file over the target. The content text first has its @NAME@
 * words replaced through substitute. runScript prepares and steps one statement at a time and
 * reports failures with the file name and the statement's starting line. The database lives under
 * a temporary name owned by TempFile, which deletes it on every exit except the final successful
 * rename. Both scripts are read before any file is created or written.
 */
#include "tools/CatalogueBuilder.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>

#include "platform/Error.h"
#include "platform/UniqueFd.h"

namespace tools {
namespace {

namespace fs = std::filesystem;

struct DbCloser {
    // sqlite3_close_v2 is used here so the handle can be dropped on an error path without first
    // finalizing statements.
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using DbHandle = std::unique_ptr<sqlite3, DbCloser>;

struct StmtFinalizer {
    void operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }
};
using StmtHandle = std::unique_ptr<sqlite3_stmt, StmtFinalizer>;

// Removes the temporary catalogue (and a journal SQLite may have left)
// unless the build went through.
class TempFile {
public:
    // Copying is deleted below, so only one owner ever removes the file.
    explicit TempFile(fs::path path) : path_(std::move(path)) {}
    ~TempFile() {
        // An empty path means release was called, so the finished file must not be touched.
        if (path_.empty()) return;
        std::error_code ec;
        // Errors are collected in ec and ignored, so a missing file or journal does not throw from
        // the destructor.
        fs::remove(path_, ec);
        fs::remove(fs::path(path_.string() + "-journal"), ec);
    }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;
    const fs::path& path() const { return path_; }
    // Call only after the file has been renamed into place.
    void release() { path_.clear(); }

private:
    fs::path path_;
};

std::string readText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        throw platform::FileError("Cannot read " + file.string() + ": " + std::strerror(errno));
    }
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) throw platform::FileError("Cannot read " + file.string());
    std::string s = text.str();
    // Editors on other systems like to start UTF-8 text with a byte order mark.
    if (s.rfind("\xEF\xBB\xBF", 0) == 0) s.erase(0, 3);
    return s;
}

int lineOf(const std::string& text, std::size_t offset) {
    int line = 1;
    for (std::size_t i = 0; i < offset && i < text.size(); ++i) {
        if (text[i] == '\n') ++line;
    }
    return line;
}

// Runs every statement of the text in order and stops at the first failure.
void runScript(sqlite3* db, const std::string& text, const fs::path& file) {
    const char* const begin = text.c_str();
    const char* const end = begin + text.size();
    const char* next = begin;
    while (next < end) {
        // Where the statement starts, after blanks and comments, for the message.
        for (;;) {
            while (next < end && std::isspace(static_cast<unsigned char>(*next))) ++next;
            const std::string_view rest(next, static_cast<std::size_t>(end - next));
            if (rest.starts_with("--")) {
                const auto eol = rest.find('\n');
                // A "--" comment with no newline runs to the end of the text, and the check after
                // the loop then stops the script.
                next = eol == std::string_view::npos ? end : next + eol + 1;
            } else if (rest.starts_with("/*")) {
                const auto close = rest.find("*/", 2);
                // The scan stops at an unterminated block comment and the rest is left to
                // sqlite3_prepare_v2.
                if (close == std::string_view::npos) break;  // SQLite reports it
                next += close + 2;
            } else {
                break;
            }
        }
        if (next >= end) break;
        const std::size_t start = static_cast<std::size_t>(next - begin);
        sqlite3_stmt* raw = nullptr;
        const char* tail = nullptr;
        // Only the first statement of the remaining text is compiled, and tail points just past
        // it.
        int rc = sqlite3_prepare_v2(db, next, static_cast<int>(end - next), &raw, &tail);
        StmtHandle stmt(raw);
        auto fail = [&]() {
            throw platform::DbError(file.string() + ":" + std::to_string(lineOf(text, start)) +
                                    ": " + sqlite3_errmsg(db));
        };
        if (rc != SQLITE_OK) fail();
        // A tail that did not advance would loop forever, so the script ends here.
        if (!tail || tail <= next) break;  // nothing left but comments
        next = tail;
        // Blank or comment-only input compiles to a null statement with SQLITE_OK, so it is
        // skipped without stepping.
        if (!stmt) continue;  // a comment or an empty statement
        // Result rows are discarded. Stepping until SQLITE_DONE is what executes the statement.
        while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
        }
        if (rc != SQLITE_DONE) fail();
    }
}

void syncFile(const fs::path& file) {
    // The file is reopened only to fsync it, so its data is on disk before the rename makes it the
    // catalogue.
    platform::UniqueFd fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0 || ::fsync(fd.get()) != 0) {
        throw platform::FileError("Cannot write " + file.string() + ": " + std::strerror(errno));
    }
}

}  // namespace

std::string substitute(const std::string& sql, const Substitutions& substitutions) {
    std::string out = sql;
    for (const auto& [name, value] : substitutions) {
        std::string quoted;
        for (char c : value) {
            quoted += c;
            if (c == '\'') quoted += '\'';
        }
        const std::string word = "@" + name + "@";
        // The next search starts after the inserted text, so a value that contains its own @NAME@
        // is not replaced again. Later names are still searched in text inserted by earlier
        // values, in map order. For example, V = "it's" turns @V@ into it''s.
        for (std::size_t at = out.find(word); at != std::string::npos;
             at = out.find(word, at + quoted.size())) {
            out.replace(at, word.size(), quoted);
        }
    }
    return out;
}

void buildCatalogue(const fs::path& schemaFile, const fs::path& sqlFile, const fs::path& target,
                    const Substitutions& substitutions) {
    // Read both texts before anything is written.
    const std::string schema = readText(schemaFile);
    const std::string content = substitute(readText(sqlFile), substitutions);

    fs::path folder = target.parent_path();
    if (folder.empty()) folder = ".";
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) {
        throw platform::FileError("Cannot create the folder " + folder.string() + ": " +
                                  ec.message());
    }

    // The temporary file sits beside the target so the final rename stays within one folder. The
    // process id keeps concurrent builds apart.
    TempFile temp(target.string() + ".building-" + std::to_string(::getpid()));
    // A file left by an earlier run with the same process id is removed, so the build starts from
    // an empty database.
    fs::remove(temp.path(), ec);
    {
        sqlite3* raw = nullptr;
        const int rc = sqlite3_open_v2(temp.path().c_str(), &raw,
                                       SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        DbHandle db(raw);
        if (rc != SQLITE_OK) {
            throw platform::FileError("Cannot create " + temp.path().string() + ": " +
                                      (raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc)));
        }
        sqlite3_extended_result_codes(db.get(), 1);
        // The temporary file is thrown away on any failure, so it needs no
        // journal on disk while it is filled. The finished file keeps the
        // ordinary rollback journal: that mode is not stored in the file.
        runScript(db.get(), "PRAGMA journal_mode=MEMORY; PRAGMA synchronous=OFF;", "(set-up)");
        runScript(db.get(), schema, schemaFile);
        runScript(db.get(), content, sqlFile);
        // An open transaction would be rolled back when the database closes, which would silently
        // drop the content.
        if (!sqlite3_get_autocommit(db.get())) {
            throw platform::DbError(sqlFile.string() + ": a transaction is left open at the end");
        }
        // Releasing first stops DbCloser from closing the handle a second time. The block ends
        // here, so the file is closed before it is synced.
        if (sqlite3_close(db.release()) != SQLITE_OK) {
            throw platform::FileError("Cannot finish " + temp.path().string());
        }
    }
    syncFile(temp.path());
    fs::rename(temp.path(), target, ec);
    if (ec) {
        throw platform::FileError("Cannot replace " + target.string() + ": " + ec.message());
    }
    // The rename succeeded, so the temporary name no longer exists and the destructor must not act
    // on it.
    temp.release();
}

}  // namespace tools
