/*
 * Opens and reads whole regular files under a size limit set by each file's kind. OpenRegularFile
 * opens without blocking, refuses anything but a regular file and hands back the descriptor with
 * its stat; ReadWholeFile checks the stated size, then reads in 64 KiB pieces and checks the limit
 * again as bytes arrive; ReadWholeFileIfPresent turns a missing file into nothing. Failures are
 * FileError, with FileMissingError for a missing path and FileTooLargeError above the limit.
 */
#include "platform/ReadFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <new>

namespace platform {

namespace {

constexpr std::size_t kMB = std::size_t{1} << 20;

[[noreturn]] void cannotOpen(const std::filesystem::path& fileName, int error) {
    const std::string text =
        "Cannot open file \"" + fileName.string() + "\". " + std::strerror(error) + ".";
    // ENOTDIR counts as missing too: a path such as "a.txt/b" through a plain file names nothing
    // that exists.
    if (error == ENOENT || error == ENOTDIR) throw FileMissingError(text);
    throw FileError(text);
}

[[noreturn]] void cannotRead(const std::filesystem::path& fileName, const std::string& reason) {
    throw FileError("Cannot read file \"" + fileName.string() + "\". " + reason);
}

[[noreturn]] void tooLarge(const std::filesystem::path& fileName, FileKind kind) {
    throw FileTooLargeError("The file \"" + fileName.string() +
                            "\" is not read: it is larger than " + ReadLimitText(kind) +
                            ", the limit for such a file.");
}

const char* kindName(const struct stat& info) {
    if (S_ISDIR(info.st_mode)) return "a folder";
    if (S_ISFIFO(info.st_mode)) return "a pipe";
    if (S_ISSOCK(info.st_mode)) return "a socket";
    if (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode)) return "a device";
    return "no ordinary file";
}

}  // namespace

std::size_t ReadLimit(FileKind kind) {
    switch (kind) {
        case FileKind::Settings:
            return 1 * kMB;
        case FileKind::Language:
            return 4 * kMB;
        case FileKind::CollectionIndex:
            return 32 * kMB;
        case FileKind::Listing:
            return 128 * kMB;
        case FileKind::Template:
            return 4 * kMB;
        case FileKind::Text:
            return 1 * kMB;
        case FileKind::Picture:
            return 128 * kMB;
    }
    // Reached only for a value outside the named kinds, which gets the smallest limit.
    return 1 * kMB;
}

// Each limit is a whole number of MB, so the division is exact: Listing gives "128 MB".
std::string ReadLimitText(FileKind kind) { return std::to_string(ReadLimit(kind) / kMB) + " MB"; }

OpenedFile OpenRegularFile(const std::filesystem::path& fileName) {
    OpenedFile file{
        UniqueFd(::open(fileName.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY)), {}};
    if (!file.fd.valid()) cannotOpen(fileName, errno);
    if (::fstat(file.fd.get(), &file.info) != 0) cannotOpen(fileName, errno);
    if (!S_ISREG(file.info.st_mode)) {
        // A folder is reported through EISDIR so its text reads like any other open failure.
        if (S_ISDIR(file.info.st_mode)) cannotOpen(fileName, EISDIR);
        throw FileError("Cannot open file \"" + fileName.string() + "\". It is " +
                        kindName(file.info) + ", not a file.");
    }
    // Reads of a regular file never block; the flag only kept open() from
    // waiting. It is cleared all the same, so the descriptor reads as usual.
    const int flags = ::fcntl(file.fd.get(), F_GETFL);
    if (flags >= 0) ::fcntl(file.fd.get(), F_SETFL, flags & ~O_NONBLOCK);
    return file;
}

std::string ReadWholeFile(const std::filesystem::path& fileName, FileKind kind) {
    const OpenedFile file = OpenRegularFile(fileName);
    const std::size_t limit = ReadLimit(kind);
    // The stated size is checked first, so a file already too large is refused before any memory
    // is reserved.
    if (file.info.st_size < 0 || static_cast<std::uintmax_t>(file.info.st_size) > limit)
        tooLarge(fileName, kind);
    try {
        std::string content;
        content.reserve(static_cast<std::size_t>(file.info.st_size));
        char buffer[1 << 16];
        for (;;) {
            // One byte past the limit tells a file that grew beyond it.
            const std::size_t room = limit + 1 - content.size();
            const ssize_t n = ::read(file.fd.get(), buffer, std::min(sizeof buffer, room));
            if (n < 0) {
                if (errno == EINTR) continue;
                cannotRead(fileName, std::string(std::strerror(errno)) + ".");
            }
            if (n == 0) break;
            content.append(buffer, static_cast<std::size_t>(n));
            if (content.size() > limit) tooLarge(fileName, kind);
        }
        return content;
    } catch (const std::bad_alloc&) {
        // Running out of memory is reported as a FileError naming the file.
        cannotRead(fileName, "There is not enough memory to hold it.");
    }
}

std::optional<std::string> ReadWholeFileIfPresent(const std::filesystem::path& fileName,
                                                  FileKind kind) {
    try {
        return ReadWholeFile(fileName, kind);
    } catch (const FileMissingError&) {
        return std::nullopt;
    }
}

}  // namespace platform
