#include "core/ConstValue.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>

#include "platform/DirSearch.h"
#include "platform/Error.h"
#include "platform/ReadFile.h"
#include "platform/ReplaceFile.h"
#include "platform/Text.h"
#include "platform/UniqueFd.h"
#include "platform/Volume.h"

namespace core {

namespace {

bool isExistingFile(const std::string& fileName) {
    struct stat info {};
    return ::stat(fileName.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::string_view trimBlanks(std::string_view s) {
    const auto first = s.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

}  // namespace

std::string ConnectionText(const std::string& databasePath) {
    return "DBQ=" + databasePath + ";DRIVER={Microsoft Access Driver (*.mdb)};";
}

std::string ReplaceQuoteChars(std::string_view s) {
    std::string out(s);
    for (char& c : out) {
        if (c == '\'' || c == '"') c = '_';
    }
    return out;
}

void AddTrailingBackslash(std::string& path) {
    if (!path.empty() && path.back() != '/') path += '/';
}

void CopyFileByStream(const std::string& source, const std::string& destination) {
    // Only a regular file is copied, and opening never waits on a pipe or a
    // device put in its place.
    const platform::OpenedFile in = platform::OpenRegularFile(source);
    const struct stat& sourceInfo = in.info;

    // Copying a file onto its own name is refused rather than done.
    struct stat destinationInfo {};
    if (::lstat(destination.c_str(), &destinationInfo) == 0 &&
        destinationInfo.st_dev == sourceInfo.st_dev &&
        destinationInfo.st_ino == sourceInfo.st_ino) {
        throw platform::FileError("Cannot create file \"" + destination +
                                  "\". It is the file being copied.");
    }

    // The copy grows under a temporary name beside the destination and is
    // renamed onto it when complete: whatever had the name, a symbolic link
    // included, is replaced and never written through, and a failed copy
    // leaves it as it was. A new file gets the source's permission bits less
    // the umask; a file it replaces passes on its own.
    platform::ReplaceFile out(destination, sourceInfo.st_mode & 0777);
    out.CopyFrom(in.fd.get(), source);
    out.Sync();
    out.Commit();
}

std::int32_t GetFileSizeKB(const std::string& fileName) {
    // The size comes from the file system without opening the file, so a
    // read-only file (every file on a CD-ROM) has its true size. A file that
    // cannot be sized (missing, a folder, a folder we may not search) gives 0.
    struct stat info {};
    if (::stat(fileName.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size < 0)
        return 0;
    const auto kilobytes = static_cast<std::uint64_t>(info.st_size) / 1000;
    constexpr auto kMax = static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max());
    return static_cast<std::int32_t>(kilobytes > kMax ? kMax : kilobytes);
}

std::string GetRelativePath(const std::string& path, const std::string& base) {
    if (base.empty() || path.compare(0, base.size(), base) != 0) return path;
    std::string rest;
    rest.reserve(path.size());
    std::size_t i = 0;
    while (i < path.size()) {
        if (path.size() - i >= base.size() &&
            platform::equalsIgnoreCase(std::string_view(path).substr(i, base.size()), base)) {
            i += base.size();
        } else {
            rest += path[i++];
        }
    }
    return isExistingFile(base + rest) ? rest : path;
}

bool HasDirTag(std::string_view text) { return text.find(kDirTag) != std::string_view::npos; }

std::string GetVolumeLabel(const std::string& drive) {
    std::string label;
    try {
        label = platform::VolumeLabel(drive);
    } catch (...) {
        label.clear();
    }
    // The label stops at its first NUL, as the system's answer did.
    const auto nul = label.find('\0');
    if (nul != std::string::npos) label.resize(nul);
    return trimBlanks(label).empty() ? std::string(" ") : label;
}

std::vector<std::string> GetFileList(const std::string& mask) {
    const auto slash = mask.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : mask.substr(0, slash + 1);
    const std::string pattern = slash == std::string::npos ? mask : mask.substr(slash + 1);
    if (pattern.empty()) return {};
    // Names compare without regard to letter case, as the original file
    // system did: "*.cdr" also finds "B.CDR".
    return platform::FindFiles(folder, pattern, true);
}

std::size_t ValidUtf8Prefix(const char* data, std::size_t n, bool final) {
    const auto* s = reinterpret_cast<const unsigned char*>(data);
    std::size_t i = 0;
    while (i < n) {
        // ASCII thirty-two bytes at a time.
        while (i + 32 <= n) {
            std::uint64_t b[4];
            std::memcpy(b, s + i, 32);
            if (((b[0] | b[1] | b[2] | b[3]) & 0x8080808080808080ULL) != 0) break;
            i += 32;
        }
        if (i >= n) break;
        const unsigned char b0 = s[i];
        if (b0 < 0x80) {
            ++i;
            continue;
        }
        std::size_t length;
        char32_t min;
        if (b0 >= 0xC2 && b0 <= 0xDF) {
            length = 2;
            min = 0x80;
        } else if (b0 >= 0xE0 && b0 <= 0xEF) {
            length = 3;
            min = 0x800;
        } else if (b0 >= 0xF0 && b0 <= 0xF4) {
            length = 4;
            min = 0x10000;
        } else {
            return kInvalidUtf8;
        }
        const std::size_t available = std::min(length, n - i);
        char32_t c = b0 & (0x7F >> length);
        for (std::size_t k = 1; k < available; ++k) {
            if ((s[i + k] & 0xC0) != 0x80) return kInvalidUtf8;
            c = (c << 6) | (s[i + k] & 0x3F);
        }
        if (available < length) return final ? kInvalidUtf8 : i;
        if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return kInvalidUtf8;
        i += length;
    }
    return i;
}

bool IsValidUtf8(std::string_view text) {
    return ValidUtf8Prefix(text.data(), text.size(), true) == text.size();
}

}  // namespace core
