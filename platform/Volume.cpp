/*
 * Answers questions about mounted volumes by reading the kernel mount table, the block-device
 * folder and the udev label links, whose locations sit in one shared SystemRoots instance that
 * SetVolumeSystemRoots can repoint. Each public call rereads the mount table through readMounts,
 * so results follow the mounts of that moment and nothing is cached. OpticalVolumes pairs each sr*
 * device with its first matching mount, then adds optical file systems mounted from elsewhere.
 * IsOpticalMountPoint and VolumeLabel look at the topmost mount at a path, and UserVolumes filters
 * mount points by file system and folder. Label lookup tries the by-label link first and reads the
 * ISO 9660 descriptor only for optical file systems.
 */
#include "platform/Volume.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <optional>
#include <sstream>

namespace platform {

namespace {

namespace fs = std::filesystem;

// The default paths; a default-constructed instance is also what SetVolumeSystemRoots falls back
// to for an empty argument.
struct SystemRoots {
    fs::path mountInfo = "/proc/self/mountinfo";
    fs::path sysBlock = "/sys/block";
    fs::path byLabel = "/dev/disk/by-label";
};

// Created on first use and shared by all callers, so a SetVolumeSystemRoots call changes what
// every later read opens.
SystemRoots& roots() {
    static SystemRoots instance;
    return instance;
}

// One mountinfo line cut down to four fields; mountPoint and source are stored already unescaped.
struct MountEntry {
    std::string majorMinor;  // "11:0"
    std::string mountPoint;
    std::string fsType;
    std::string source;
};

// Undoes the octal escapes of mountinfo ("\040" for a blank).
std::string decodeOctalEscapes(const std::string& s) {
    std::string out;
    out.reserve(s.size());
    const auto isOctal = [](char c) { return c >= '0' && c <= '7'; };
    for (std::size_t i = 0; i < s.size(); ++i) {
        // The escape needs a backslash and exactly three octal digits, and i + 3 < size keeps s[i
        // + 3] in range. Example "a\040b": digits 0, 4, 0 give 0*64 + 4*8 + 0 = 32, a blank, and i
        // skips the three digits. A backslash without three octal digits after it is copied as is.
        if (s[i] == '\\' && i + 3 < s.size() && isOctal(s[i + 1]) && isOctal(s[i + 2]) &&
            isOctal(s[i + 3])) {
            out +=
                static_cast<char>((s[i + 1] - '0') * 64 + (s[i + 2] - '0') * 8 + (s[i + 3] - '0'));
            i += 3;
            continue;
        }
        out += s[i];
    }
    return out;
}

// Undoes udev's "\x20" escapes in a /dev/disk/by-label name.
std::string decodeHexEscapes(const std::string& s) {
    std::string out;
    out.reserve(s.size());
    const auto hexValue = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    for (std::size_t i = 0; i < s.size(); ++i) {
        // Needs "\x" and two hex digits in either case: "\x20" gives 2*16 + 0 = 32, a blank.
        // Anything else, such as "\xZ1", is copied literally.
        if (s[i] == '\\' && i + 3 < s.size() && s[i + 1] == 'x' && hexValue(s[i + 2]) >= 0 &&
            hexValue(s[i + 3]) >= 0) {
            out += static_cast<char>(hexValue(s[i + 2]) * 16 + hexValue(s[i + 3]));
            i += 3;
            continue;
        }
        out += s[i];
    }
    return out;
}

std::vector<MountEntry> readMounts() {
    std::vector<MountEntry> mounts;
    std::ifstream in(roots().mountInfo);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::vector<std::string> parts;
        std::string part;
        while (fields >> part) parts.push_back(part);
        // id parent major:minor root mount-point options [optional...] - type source super
        const auto dash = std::find(parts.begin(), parts.end(), "-");
        // Lines with fewer than six fields, with no "-" separator or with fewer than two fields
        // after it are skipped without error.
        if (parts.size() < 6 || dash == parts.end() || parts.end() - dash < 3) continue;
        MountEntry entry;
        entry.majorMinor = parts[2];
        // Only the mount point and the source are unescaped; the type field is taken as it stands.
        entry.mountPoint = decodeOctalEscapes(parts[4]);
        entry.fsType = *(dash + 1);
        entry.source = decodeOctalEscapes(*(dash + 2));
        mounts.push_back(std::move(entry));
    }
    return mounts;
}

// These two types are the only ones the file counts as optical.
bool isOpticalFileSystem(const std::string& type) { return type == "iso9660" || type == "udf"; }

// A mount point compared without trailing '/' (the root stays "/").
std::string normalized(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

// The mount at that point that is seen now: the last one mounted there.
std::optional<MountEntry> mountAt(const std::vector<MountEntry>& mounts,
                                  const std::string& mountPoint) {
    const std::string wanted = normalized(mountPoint);
    // normalized returns empty only for an empty argument, which therefore matches nothing.
    if (wanted.empty()) return std::nullopt;
    // Searching from the end returns the last matching line in mountinfo, the mount stacked on top
    // at that point.
    for (auto it = mounts.rbegin(); it != mounts.rend(); ++it) {
        if (normalized(it->mountPoint) == wanted) return *it;
    }
    return std::nullopt;
}

// A missing or empty file yields empty text; no error is reported.
std::string readFirstLine(const fs::path& file) {
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    return line;
}

// Only trailing blanks and NULs go; a field made entirely of them becomes empty.
std::string trimTrailingBlanks(std::string s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.pop_back();
    return s;
}

// The label in /dev/disk/by-label whose link leads to the device.
std::string labelFromByLabel(const std::string& device) {
    std::error_code ec;
    // With the error_code overloads a missing or unreadable folder ends the loop instead of
    // throwing, and so does any failed increment.
    for (fs::directory_iterator it(roots().byLabel, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code same;
        // equivalent follows the link and compares file identities; a link that cannot be resolved
        // sets 'same' and is passed over.
        if (fs::equivalent(it->path(), device, same) && !same) {
            return decodeHexEscapes(it->path().filename().string());
        }
    }
    return {};
}

// The volume identifier of an ISO 9660 primary volume descriptor (sector 16,
// bytes 40 to 71), read from the device when it can be read.
std::string labelFromVolumeDescriptor(const std::string& device) {
    const int fd = ::open(device.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    // Any failure to open the device gives an empty label.
    if (fd < 0) return {};
    // Closes the descriptor on each of the returns below.
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat info {};
    // Only a block device or a regular file, such as a disc image, is read; a failed fstat also
    // gives empty.
    if (::fstat(fd, &info) != 0 || !(S_ISBLK(info.st_mode) || S_ISREG(info.st_mode))) return {};
    char sector[2048];
    // Sector 16 of 2048-byte sectors starts at byte 16 * 2048 = 32768; a short read gives empty.
    const ssize_t n = ::pread(fd, sector, sizeof sector, 16 * 2048);
    if (n != static_cast<ssize_t>(sizeof sector)) return {};
    // Type byte 1 followed by "CD001" marks a primary volume descriptor; any other sector gives
    // empty.
    if (sector[0] != 1 || std::string_view(sector + 1, 5) != "CD001") return {};
    // The 32-byte identifier is blank padded, so the padding is trimmed off.
    return trimTrailingBlanks(std::string(sector + 40, 32));
}

}  // namespace

std::vector<OpticalVolume> OpticalVolumes() {
    const auto mounts = readMounts();
    std::vector<OpticalVolume> volumes;

    std::vector<std::string> drives;
    std::error_code ec;
    // Every /sys/block entry whose name begins with "sr" counts as a drive; a missing folder
    // yields no drives.
    for (fs::directory_iterator it(roots().sysBlock, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.rfind("sr", 0) == 0) drives.push_back(name);
    }
    // A plain string sort, so "sr10" comes before "sr2".
    std::sort(drives.begin(), drives.end());

    for (const std::string& name : drives) {
        OpticalVolume volume;
        volume.device = "/dev/" + name;
        // The sysfs dev file holds "major:minor" as mountinfo does; when it cannot be read only
        // the source path comparison can match.
        const std::string majorMinor = readFirstLine(roots().sysBlock / name / "dev");
        // The first matching mount wins; a drive with no match keeps an empty mount point.
        for (const MountEntry& mount : mounts) {
            const bool sameDevice = mount.source == volume.device ||
                                    (!majorMinor.empty() && mount.majorMinor == majorMinor);
            if (sameDevice) {
                volume.mountPoint = mount.mountPoint;
                break;
            }
        }
        volumes.push_back(std::move(volume));
    }

    // Disc images and other CD/DVD file systems mounted elsewhere.
    for (const MountEntry& mount : mounts) {
        if (!isOpticalFileSystem(mount.fsType)) continue;
        // Compares raw mount point text, without normalizing.
        const bool known = std::any_of(volumes.begin(), volumes.end(), [&](const auto& v) {
            return v.mountPoint == mount.mountPoint;
        });
        if (!known) volumes.push_back(OpticalVolume{mount.source, mount.mountPoint});
    }
    return volumes;
}

// False when nothing is mounted at the path or the topmost mount there is not iso9660 or udf.
bool IsOpticalMountPoint(const std::string& mountPoint) {
    const auto mount = mountAt(readMounts(), mountPoint);
    return mount && isOpticalFileSystem(mount->fsType);
}

std::string VolumeLabel(const std::string& mountPoint) {
    // Any exception from the reads or the file system calls becomes an empty label.
    try {
        const auto mount = mountAt(readMounts(), mountPoint);
        if (!mount) return {};
        std::string label = labelFromByLabel(mount->source);
        // The descriptor is read only for optical file systems and only when no by-label link
        // matched.
        if (label.empty() && isOpticalFileSystem(mount->fsType)) {
            label = labelFromVolumeDescriptor(mount->source);
        }
        return label;
    } catch (...) {
        return {};
    }
}

std::vector<std::string> UserVolumes() {
    std::vector<std::string> points;
    const auto under = [](const std::string& path, std::string_view folder) {
        // The path must be strictly longer than the prefix, so "/mnt/usb" counts but "/mnt/"
        // itself does not.
        return path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0;
    };
    for (const MountEntry& mount : readMounts()) {
        const std::string& point = mount.mountPoint;
        const bool shown = isOpticalFileSystem(mount.fsType) || under(point, "/media/") ||
                           under(point, "/run/media/") || under(point, "/mnt/");
        // The root is left out even when its file system is optical.
        if (!shown || normalized(point) == "/") continue;
        // A repeated mount point keeps only its first position.
        if (std::find(points.begin(), points.end(), point) == points.end()) points.push_back(point);
    }
    return points;
}

void SetVolumeSystemRoots(const std::filesystem::path& mountInfo,
                          const std::filesystem::path& sysBlock,
                          const std::filesystem::path& byLabel) {
    // Any empty argument restores its default path.
    const SystemRoots defaults;
    roots().mountInfo = mountInfo.empty() ? defaults.mountInfo : mountInfo;
    roots().sysBlock = sysBlock.empty() ? defaults.sysBlock : sysBlock;
    roots().byLabel = byLabel.empty() ? defaults.byLabel : byLabel;
}

}  // namespace platform
