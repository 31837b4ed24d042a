/*
 * Imports a folder tree into the catalogue: each regular file becomes a SoftDetail row and each
 * visible sub-folder a SoftType row. ImportFolder opens one transaction and runs WalkFolderImport,
 * which gets each folder's entries from the reader it is given. The walk inserts a folder's files
 * first, then recurses into each sub-folder under the key InsertSoftType returned.
 * CatalogueImportSink prepares each statement once, on first use, and reuses it for every row.
 */
#include "core/FolderImport.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "core/ConstValue.h"
#include "platform/Database.h"

namespace core {

namespace {

// Owns the DIR* and closes it on every exit, including when cannotRead throws after opendir
// succeeded; copying is deleted so the stream is never closed twice.
class DirHandle {
public:
    explicit DirHandle(DIR* dir) : dir_(dir) {}
    ~DirHandle() {
        if (dir_) ::closedir(dir_);
    }
    DirHandle(const DirHandle&) = delete;
    DirHandle& operator=(const DirHandle&) = delete;
    DIR* get() const { return dir_; }

private:
    DIR* dir_;
};

[[noreturn]] void cannotRead(const std::string& folder, int error) {
    throw FolderReadError("Cannot read the folder \"" + folder + "\": " + std::strerror(error) +
                          ".");
}

// Some file systems report DT_UNKNOWN, so the type is then read with fstatat without following
// links, and an entry that cannot be read is skipped.
FolderEntry::Kind kindOf(int dirFd, const char* name, unsigned char type) {
    using Kind = FolderEntry::Kind;
    if (type == DT_UNKNOWN) {
        struct stat info {};
        if (::fstatat(dirFd, name, &info, AT_SYMLINK_NOFOLLOW) != 0) return Kind::Skipped;
        type = static_cast<unsigned char>(IFTODT(info.st_mode));
    }
    switch (type) {
        case DT_REG:
            return Kind::File;
        case DT_DIR:
            return Kind::Folder;
        case DT_LNK: {
            // A link is looked through only to tell what it leads to; a
            // link to a folder is never walked into.
            struct stat target {};
            // A link whose target cannot be read, a broken one for example, still counts as a
            // file; a link to anything but a regular file is skipped.
            if (::fstatat(dirFd, name, &target, 0) != 0) return Kind::File;
            return S_ISREG(target.st_mode) ? Kind::File : Kind::Skipped;
        }
        default:
            return Kind::Skipped;
    }
}

}  // namespace

const std::string_view kImportSoftStatement =
    "INSERT INTO SoftDetail(SoftName,SoftChildID,SoftAddress,SoftSize)VALUES(?,?,?,?)";
const std::string_view kImportTypeStatement =
    "INSERT INTO SoftType(TypeName, TypeIntro, FatherID) VALUES(?,?,?)";

std::vector<FolderEntry> ReadFolderEntries(const std::string& folder) {
    DirHandle dir(::opendir(folder.c_str()));
    if (!dir.get()) cannotRead(folder, errno);
    // fstatat works relative to this descriptor, so entries are looked up in the directory being
    // read, not by rebuilding the path.
    const int dirFd = ::dirfd(dir.get());
    std::vector<FolderEntry> entries;
    for (;;) {
        // readdir returns null both at the end and on error, so errno is cleared first to tell
        // them apart.
        errno = 0;
        const dirent* entry = ::readdir(dir.get());
        if (!entry) {
            if (errno != 0) cannotRead(folder, errno);
            break;
        }
        const char* name = entry->d_name;
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) continue;
        FolderEntry item;
        item.name = name;
        item.kind = kindOf(dirFd, name, entry->d_type);
        // Hidden matters only for folders: the walk imports hidden files but skips hidden folders.
        item.hidden = name[0] == '.';
        entries.push_back(std::move(item));
    }
    // Byte order makes the insert order the same on every run, whatever order readdir used.
    std::sort(entries.begin(), entries.end(),
              [](const FolderEntry& a, const FolderEntry& b) { return a.name < b.name; });
    return entries;
}

void WalkFolderImport(const std::string& folder, std::int64_t typeId, ImportSink& sink,
                      const ImportProgress& progress, ImportCounts* counts,
                      const FolderReader& reader) {
    std::string base = folder;
    // Entry addresses are base + name, so base must end in '/'.
    AddTrailingBackslash(base);
    const std::vector<FolderEntry> entries = reader(base);

    for (const FolderEntry& entry : entries) {
        if (entry.kind != FolderEntry::Kind::File) continue;
        // Names that are not UTF-8 are counted in leftOut, when counts is given, instead of being
        // inserted.
        if (!IsValidUtf8(entry.name)) {
            if (counts) ++counts->leftOut;
            continue;
        }
        if (progress) progress(entry.name);
        const std::string address = base + entry.name;
        // A file that cannot be sized is stored with size 0.
        sink.InsertSoft(entry.name, typeId, address, GetFileSizeKB(address));
        if (counts) ++counts->softs;
    }

    for (const FolderEntry& entry : entries) {
        if (entry.kind != FolderEntry::Kind::Folder || entry.hidden) continue;
        if (!IsValidUtf8(entry.name)) {
            if (counts) ++counts->leftOut;
            continue;
        }
        // The new type's key becomes the parent of everything found below this sub-folder, so the
        // tree in the table follows the folder tree.
        const std::int64_t newId = sink.InsertSoftType(entry.name, typeId);
        if (counts) ++counts->types;
        WalkFolderImport(base + entry.name + "/", newId, sink, progress, counts, reader);
    }
}

std::int64_t CatalogueImportSink::InsertSoftType(const std::string& typeName,
                                                 std::int64_t fatherId) {
    if (!insertType_)
        insertType_ =
            std::make_unique<platform::PreparedCommand>(connection_, kImportTypeStatement);
    // The type name also fills TypeIntro.
    insertType_->Execute({typeName, typeName, fatherId});
    // The key the database gave the row just inserted: no other program
    // inserts types, so it is the largest key as well.
    return connection_.LastInsertId();
}

void CatalogueImportSink::InsertSoft(const std::string& softName, std::int64_t typeId,
                                     const std::string& address, std::int32_t sizeKB) {
    if (!insertSoft_)
        insertSoft_ =
            std::make_unique<platform::PreparedCommand>(connection_, kImportSoftStatement);
    insertSoft_->Execute({softName, typeId, address, static_cast<std::int64_t>(sizeKB)});
}

ImportCounts ImportFolder(platform::Connection& connection, const std::string& folder,
                          std::int64_t typeId, const ImportProgress& progress,
                          const FolderReader& reader) {
    // Every address below a folder whose path is not UTF-8 would be one that
    // no row can be opened by.
    if (!IsValidUtf8(folder)) {
        throw FolderReadError("The folder \"" + folder +
                              "\" cannot be imported: its path is not UTF-8 text.");
    }
    ImportCounts counts;
    connection.Execute("BEGIN");
    try {
        // The sink lives inside the try block, so its prepared commands are destroyed before
        // COMMIT or ROLLBACK runs, even when unwinding.
        CatalogueImportSink sink(connection);
        WalkFolderImport(folder, typeId, sink, progress, &counts, reader);
    } catch (const std::exception& failure) {
        // What was inserted before the failure stays: commit it, then report
        // the failure. Some failures (a full disk, an I/O error) make the
        // database undo the whole transaction by itself; then there is
        // nothing left to commit, and the user must hear so.
        try {
            connection.Execute("COMMIT");
        } catch (const std::exception&) {
            try {
                // Any rollback error is swallowed so that the error thrown carries the original
                // failure's message.
                connection.Execute("ROLLBACK");
            } catch (const std::exception&) {
            }
            throw platform::DbError(std::string(failure.what()) +
                                    "\nThe database could not keep the rows imported before "
                                    "this point; nothing of this import was stored.");
        }
        // The commit succeeded, so the rows are kept, and the original failure still reaches the
        // caller.
        throw;
    }
    try {
        // When the final commit fails, a rollback is tried and the commit error is thrown, so no
        // counts are returned.
        connection.Execute("COMMIT");
    } catch (const std::exception&) {
        try {
            connection.Execute("ROLLBACK");
        } catch (const std::exception&) {
        }
        throw;
    }
    return counts;
}

std::string DroppedSoftName(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.rfind('.');
    // A name with no dot, or whose only dot comes first such as ".profile", is returned unchanged.
    if (dot == std::string::npos || dot == 0) return name;
    const std::string extension = name.substr(dot);
    std::string out;
    out.reserve(name.size());
    // Removes every copy of the extension, letter case counting: "my.zipper.zip" has extension
    // ".zip" and gives "myper", and "a.zip.zip" gives "a".
    for (std::size_t i = 0; i < name.size();) {
        if (name.compare(i, extension.size(), extension) == 0) {
            i += extension.size();
        } else {
            out += name[i++];
        }
    }
    return out;
}

}  // namespace core
