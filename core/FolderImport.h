#pragma once

// The folder import: a folder tree becomes catalogue entries. The folder's
// own files become softs of the receiving type, each sub-folder becomes a new
// type below it, and so on down the tree, depth first: a folder's files are
// inserted before its sub-folders are visited, and a type is created before
// anything below it.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Database.h"
#include "platform/Error.h"

namespace core {

// A folder of the tree that cannot be read (no rights, gone, a name too long).
class FolderReadError : public platform::Error {
public:
    using Error::Error;
};

// One entry of a folder as the import sees it.
struct FolderEntry {
    enum class Kind {
        File,    // a regular file, a link to one, or a link that leads nowhere
        Folder,  // a real sub-folder (never a link to one)
        Skipped  // a link to a folder, a fifo, a socket, a device
    };
    std::string name;
    Kind kind = Kind::Skipped;
    bool hidden = false;  // the name starts with '.'
};

// The entries of a folder sorted by name (byte order), "." and ".." left out.
// Nothing is opened but the folder itself: fifos and devices are only looked
// at. Throws FolderReadError when the folder cannot be read.
std::vector<FolderEntry> ReadFolderEntries(const std::string& folder);

// Where the import's rows go.
class ImportSink {
public:
    virtual ~ImportSink() = default;
    // Inserts a type named after a sub-folder (its introduction is the name
    // too) below FatherID and returns the new type's key.
    virtual std::int64_t InsertSoftType(const std::string& typeName, std::int64_t fatherId) = 0;
    // Inserts one soft for a file.
    virtual void InsertSoft(const std::string& softName, std::int64_t typeId,
                            const std::string& address, std::int32_t sizeKB) = 0;
};

// Called with a file's name before its row is inserted.
using ImportProgress = std::function<void(const std::string& fileName)>;

// Reads one folder's entries; tests put failing readers in here.
using FolderReader = std::function<std::vector<FolderEntry>(const std::string& folder)>;

struct ImportCounts {
    std::int64_t softs = 0;
    std::int64_t types = 0;
    // Files and sub-folders left out because their names are not UTF-8 (a
    // folder counts once, whatever it holds).
    std::int64_t leftOut = 0;
};

// Walks folder (ending in '/') into the type typeId: first every file
// (hidden ones included), then every sub-folder that is not hidden, each
// into a new type below typeId. A file or sub-folder whose name is not UTF-8
// is left out (a row for it could not be opened, previewed or found by its
// name) and counted in counts. Stops at the first failure by throwing;
// whatever was handed to the sink before stays there. counts, when given,
// follows every row handed to the sink, also when the walk stops.
void WalkFolderImport(const std::string& folder, std::int64_t typeId, ImportSink& sink,
                      const ImportProgress& progress, ImportCounts* counts = nullptr,
                      const FolderReader& reader = ReadFolderEntries);

// The import's statements on a catalogue connection, names and addresses as
// bound values.
class CatalogueImportSink : public ImportSink {
public:
    explicit CatalogueImportSink(platform::Connection& connection) : connection_(connection) {}
    std::int64_t InsertSoftType(const std::string& typeName, std::int64_t fatherId) override;
    void InsertSoft(const std::string& softName, std::int64_t typeId, const std::string& address,
                    std::int32_t sizeKB) override;

private:
    platform::Connection& connection_;
    // Each statement is compiled at its first use and run for every row.
    std::unique_ptr<platform::PreparedCommand> insertType_;
    std::unique_ptr<platform::PreparedCommand> insertSoft_;
};

// The statement texts the catalogue sink runs.
extern const std::string_view kImportSoftStatement;
extern const std::string_view kImportTypeStatement;

// The whole import on the connection, in one transaction that is committed
// whether the walk ends or stops at a failure, so everything inserted before
// the failing step stays. The failure is thrown again afterwards (its text
// tells when the database itself had to undo the import). A folder whose
// path is not UTF-8 throws FolderReadError before anything is inserted.
ImportCounts ImportFolder(platform::Connection& connection, const std::string& folder,
                          std::int64_t typeId, const ImportProgress& progress,
                          const FolderReader& reader = ReadFolderEntries);

// The soft name proposed for a dropped file: its file name with every
// occurrence of its extension (the last dot and what follows, letter case
// counting) removed: setup.exe gives setup, notes.txt.txt gives notes. A name
// whose only dot leads it (.profile) has no extension and stays whole.
std::string DroppedSoftName(const std::string& path);

}  // namespace core
