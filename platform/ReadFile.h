#pragma once

// The one way a file is read whole. It opens without blocking (a FIFO in a
// file's place never stalls the program), takes only a regular file, and
// refuses one above the limit of its kind before reading it; running out of
// memory while reading is a FileError too. Every error names the file.

#include <sys/stat.h>

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/Error.h"
#include "platform/UniqueFd.h"

namespace platform {

// The file to read is not there (ENOENT, or a missing folder on its way).
class FileMissingError : public FileError {
public:
    using FileError::FileError;
};

// The file is larger than the limit of its kind.
class FileTooLargeError : public FileError {
public:
    using FileError::FileError;
};

// The kinds of file read whole, each with its size limit (ReadLimit).
enum class FileKind {
    Settings,         // vostrel.ini, soft.ini, Language/language.ini
    Language,         // a language's captions and messages
    CollectionIndex,  // CDCollects/index.dat
    Listing,          // a disc's listing, CDCollects/<name>.cdr
    Template,         // an export template, htmlup.htm
    Text,             // a text file taken into a soft's introduction
    Picture,          // a picture shown whole (a JPEG's bytes are decoded at once)
};

// The largest file of that kind that is read, in bytes.
std::size_t ReadLimit(FileKind kind);
// The limit as a person reads it: "1 MB", "512 MB".
std::string ReadLimitText(FileKind kind);

// A file opened for reading: the open descriptor and what fstat said of it.
struct OpenedFile {
    UniqueFd fd;
    struct stat info {};
};

// Opens for reading with O_NONBLOCK and refuses anything but a regular file
// (a folder, a FIFO, a device, a socket), checked on the open descriptor.
// Throws FileError naming the file; a missing file throws FileMissingError.
OpenedFile OpenRegularFile(const std::filesystem::path& fileName);

// The whole content. Throws FileError naming the file: missing, no regular
// file, above the kind's limit (naming the limit), unreadable, or no memory.
// A file that grows while it is read is refused at the limit, never read past.
std::string ReadWholeFile(const std::filesystem::path& fileName, FileKind kind);
// The same with nothing for a missing file.
std::optional<std::string> ReadWholeFileIfPresent(const std::filesystem::path& fileName,
                                                  FileKind kind);

}  // namespace platform
