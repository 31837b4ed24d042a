/*
 * Writes a file's new content into a temporary file created beside the target, then puts it under
 * the target's name with a rename, so the old content stays whole until the commit. The
 * constructor creates the temporary file. Write, CopyFrom and CopyWritten append through its one
 * descriptor and count the bytes in size_. Sync and Commit or CommitIfAbsent finish the file. The
 * destructor closes the descriptor and removes the temporary name unless placed_ was set. System
 * failures go through fail, which throws ReplaceFileError with strerror's text.
 */
#include "platform/ReplaceFile.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <vector>

namespace platform {

namespace {

// The longest piece of the target's name a temporary name carries, so that
// a long name still leaves room for the suffix.
constexpr std::size_t kNamePiece = 100;

}  // namespace

ReplaceFileError::ReplaceFileError(const std::filesystem::path& fileName, std::string reason)
    : FileError("Cannot write the file \"" + fileName.string() + "\": " + reason + "."),
      reason_(std::move(reason)) {}

// target_ keeps the whole path because folderFd_ is AT_FDCWD, so openat, fstatat and renameat
// resolve it from the working folder.
ReplaceFile::ReplaceFile(const std::filesystem::path& fileName, mode_t mode)
    : folderFd_(AT_FDCWD), target_(fileName.string()), fileName_(fileName) {
    // A path ending in a separator, such as "dir/", has an empty filename and is refused before
    // anything is created.
    if (fileName.filename().empty()) throw ReplaceFileError(fileName, "no file name");
    create(fileName.filename().string(), mode);
}

ReplaceFile::ReplaceFile(int folderFd, const std::string& leaf,
                         const std::filesystem::path& fileName, mode_t mode)
    : folderFd_(folderFd), target_(leaf), fileName_(fileName) {
    create(leaf, mode);
}

// A name is "." plus up to 100 bytes of the leaf, ".tmp", the pid, "-" and a counter. For example,
// leaf "vostrel.ini", pid 4321 and counter 7 give ".vostrel.ini.tmp4321-7". For the target
// "a/b.ini" without a folder descriptor, "a/" is prefixed so the file lands beside the target.
void ReplaceFile::create(const std::string& leaf, mode_t mode) {
    static std::atomic<unsigned> counter{0};
    const std::filesystem::path target(target_);
    const std::string folder = folderFd_ == AT_FDCWD && target.has_parent_path()
                                   ? target.parent_path().string() + "/"
                                   : "";
    // O_EXCL never opens an existing file. On EEXIST the next counter value is tried, up to 100
    // times; any other error stops at once.
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name(1, '.');
        name += leaf.substr(0, kNamePiece);
        name += ".tmp";
        name += std::to_string(::getpid());
        name += '-';
        name += std::to_string(counter++);
        tempName_ = folder + name;
        fd_ = ::openat(folderFd_, tempName_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd_ >= 0) return;
        if (errno != EEXIST) break;
    }
    // errno is taken before anything else runs. After 100 taken names it is EEXIST.
    const int error = errno;
    tempName_.clear();
    fail(error);
}

// Never throws. After Commit, fd_ is -1 and placed_ is true, so nothing is done. After
// CommitIfAbsent, the leftover temporary name is unlinked.
ReplaceFile::~ReplaceFile() {
    if (fd_ >= 0) ::close(fd_);
    if (!placed_ && !tempName_.empty()) ::unlinkat(folderFd_, tempName_.c_str(), 0);
}

void ReplaceFile::fail(int error) const { throw ReplaceFileError(fileName_, std::strerror(error)); }

// write may take fewer bytes than offered, so the loop goes on with the rest. EINTR retries
// without losing bytes.
void ReplaceFile::Write(std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            fail(errno);
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
        size_ += static_cast<std::size_t>(n);
    }
}

// The source is read in 64 KiB pieces until read returns 0.
void ReplaceFile::CopyFrom(int sourceFd, const std::string& sourceName) {
    std::vector<char> buffer(1 << 16);
    for (;;) {
        const ssize_t n = ::read(sourceFd, buffer.data(), buffer.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            throw FileError("Cannot read file \"" + sourceName + "\". " + std::strerror(errno) +
                            ".");
        }
        if (n == 0) return;
        Write(std::string_view(buffer.data(), static_cast<std::size_t>(n)));
    }
}

// pread leaves the file position alone, so Write still appends at the end. With 10 bytes written,
// CopyWritten(2, 3) appends bytes 2 to 4, making 13. A read of 0 before length runs out fails with
// EIO.
void ReplaceFile::CopyWritten(std::size_t offset, std::size_t length) {
    std::vector<char> buffer(std::min<std::size_t>(length, 1 << 16));
    while (length > 0) {
        const ssize_t n = ::pread(fd_, buffer.data(), std::min(length, buffer.size()),
                                  static_cast<off_t>(offset));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) fail(n < 0 ? errno : EIO);
        Write(std::string_view(buffer.data(), static_cast<std::size_t>(n)));
        offset += static_cast<std::size_t>(n);
        length -= static_cast<std::size_t>(n);
    }
}

// fd_ is cleared first so that the destructor never closes the descriptor a second time, even when
// close fails.
void ReplaceFile::close() {
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) fail(errno);
}

void ReplaceFile::Sync() {
    if (::fsync(fd_) != 0) fail(errno);
}

// AT_SYMLINK_NOFOLLOW stats a link itself, which is no regular file and passes nothing on. A
// missing target keeps the creation mode. The 07777 mask carries the permission, setuid, setgid
// and sticky bits.
void ReplaceFile::takeOverAttributes() {
    struct stat old {};
    if (::fstatat(folderFd_, target_.c_str(), &old, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno == ENOENT) return;
        fail(errno);
    }
    if (!S_ISREG(old.st_mode)) return;
    if (::faccessat(folderFd_, target_.c_str(), W_OK, 0) != 0) fail(errno);
    if (::fchmod(fd_, old.st_mode & 07777) != 0) fail(errno);
    if (old.st_uid != ::geteuid() || old.st_gid != ::getegid()) {
        // Kept where we may: a file of another user that root writes.
        [[maybe_unused]] const int ignored = ::fchown(fd_, old.st_uid, old.st_gid);
    }
}

// The attributes are set while the descriptor is still open. placed_ is set only after a
// successful rename, so a failed rename still leaves the temporary file for the destructor to
// remove.
void ReplaceFile::Commit() {
    takeOverAttributes();
    close();
    if (::renameat(folderFd_, tempName_.c_str(), folderFd_, target_.c_str()) != 0) fail(errno);
    placed_ = true;
}

// Takes over no attributes. RENAME_NOREPLACE fails with EEXIST whatever holds the name.
bool ReplaceFile::CommitIfAbsent() {
    close();
    if (::renameat2(folderFd_, tempName_.c_str(), folderFd_, target_.c_str(), RENAME_NOREPLACE) ==
        0) {
        placed_ = true;
        return true;
    }
    if (errno == EEXIST) return false;
    if (errno != EINVAL && errno != ENOSYS) fail(errno);
    // A file system without the no-replace rename: a hard link refuses an
    // existing name just as well.
    if (::linkat(folderFd_, tempName_.c_str(), folderFd_, target_.c_str(), 0) != 0) {
        if (errno == EEXIST) return false;
        fail(errno);
    }
    return true;  // the destructor removes the temporary name
}

// Sync comes before Commit, so the rename follows data already on disc. Any throw leaves the old
// file, and the destructor removes the temporary one.
void ReplaceFileContent(const std::filesystem::path& fileName, std::string_view content) {
    ReplaceFile file(fileName);
    file.Write(content);
    file.Sync();
    file.Commit();
}

}  // namespace platform
