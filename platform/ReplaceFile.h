#pragma once

// Writing a file whole: the bytes go to a temporary file beside it, which is
// renamed onto the name only once all of them are written. A reader never
// meets half a file, and whatever had the name before, a symbolic link
// included, is replaced, never written through.

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/Error.h"

namespace platform {

// A FileError that keeps the system's reason apart, for callers that word
// their own message.
class ReplaceFileError : public FileError {
public:
    ReplaceFileError(const std::filesystem::path& fileName, std::string reason);
    const std::string& Reason() const { return reason_; }

private:
    std::string reason_;
};

class ReplaceFile {
public:
    // Creates the temporary file in the folder of fileName, with the
    // permissions of mode less the umask (by default read-write for everyone
    // the umask allows).
    explicit ReplaceFile(const std::filesystem::path& fileName, mode_t mode = 0666);
    // The same in the folder open as folderFd (not owned, kept open until the
    // commit), leaf being the file's name in it; fileName names it in
    // messages.
    ReplaceFile(int folderFd, const std::string& leaf, const std::filesystem::path& fileName,
                mode_t mode = 0666);
    // Removes the temporary file unless it was put in place.
    ~ReplaceFile();
    ReplaceFile(const ReplaceFile&) = delete;
    ReplaceFile& operator=(const ReplaceFile&) = delete;

    // Appends bytes. Every failure throws ReplaceFileError naming the file.
    void Write(std::string_view bytes);
    // Appends everything the file open as sourceFd holds from its current
    // position on, a piece at a time; a failing read throws FileError naming
    // sourceName.
    void CopyFrom(int sourceFd, const std::string& sourceName);
    // Appends the bytes written so far from offset on, length of them.
    void CopyWritten(std::size_t offset, std::size_t length);
    // How many bytes are written.
    std::size_t Size() const { return size_; }
    // The temporary file, open for reading and writing.
    int Descriptor() const { return fd_; }
    // The temporary file's path (relative to the folder descriptor, if any).
    const std::string& TempName() const { return tempName_; }

    // Writes the bytes through to the disc, so that after a crash the name
    // holds either the old file or the whole new one.
    void Sync();
    // Puts the file in place under its name, replacing whatever had it. A
    // file it replaces passes on its permissions (and its owner, where the
    // system lets us); one we may not write is refused, as a direct write
    // would be. A link is replaced and passes on nothing.
    void Commit();
    // Puts the file in place only when nothing has the name yet, not even a
    // dangling link; returns false and drops the file otherwise.
    bool CommitIfAbsent();

private:
    void create(const std::string& leaf, mode_t mode);
    void takeOverAttributes();
    void close();
    [[noreturn]] void fail(int error) const;

    int folderFd_;
    std::string target_;    // relative to folderFd_
    std::string tempName_;  // relative to folderFd_
    std::filesystem::path fileName_;
    int fd_ = -1;
    std::size_t size_ = 0;
    bool placed_ = false;
};

// Replaces the whole content of a file through a ReplaceFile, synced to
// the disc before it takes the name. Throws ReplaceFileError naming the file.
void ReplaceFileContent(const std::filesystem::path& fileName, std::string_view content);

}  // namespace platform
