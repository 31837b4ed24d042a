#include "core/CDImage.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/Backup.h"
#include "platform/ReadFile.h"
#include "platform/ReplaceFile.h"
#include "platform/Text.h"

namespace core {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kRootDirMarker = "$RootDir$";

std::function<void(const std::string&)>& copyPlacedHook() {
    static std::function<void(const std::string&)> hook;
    return hook;
}

bool sameFile(const fs::path& a, const fs::path& b) {
    std::error_code ec;
    return fs::exists(a, ec) && fs::exists(b, ec) && fs::equivalent(a, b, ec) && !ec;
}

void requireFile(const std::string& path) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) {
        throw CDImageError("The CD image cannot be set up: \"" + path +
                           "\" is missing from the program folder.");
    }
}

// A copy that never replaces an existing file. It is written under a
// temporary name and given the source's permissions (so the CD browser stays
// runnable) on the open file, and only then gets its name: nothing is done
// by name afterwards, so a name swapped for a link at once changes nothing
// through the link.
void copyNew(const std::string& from, const std::string& to) {
    const auto fail = [&](const std::string& reason) {
        throw platform::FileError("\"" + from + "\" cannot be copied to \"" + to + "\": " + reason +
                                  ".");
    };
    // Opened as every copied file is: without waiting, and only a regular file.
    const platform::OpenedFile in = platform::OpenRegularFile(from);
    platform::ReplaceFile out(to, 0600);
    out.CopyFrom(in.fd.get(), from);
    if (::fchmod(out.Descriptor(), in.info.st_mode & 07777) != 0) fail(std::strerror(errno));
    if (!out.CommitIfAbsent()) fail(std::strerror(EEXIST));
    if (copyPlacedHook()) copyPlacedHook()(to);
}

}  // namespace

void SetCDImageCopyPlacedHook(std::function<void(const std::string&)> hook) {
    copyPlacedHook() = std::move(hook);
}

std::string SoftIniText(const std::string& root, const std::string& cdName,
                        const std::string& cdMaker, const std::string& homePage) {
    // A line break in a value would add a line (a second key) to the file.
    return "[Power]\r\nRootDir=" + root + "\r\nCDName =" + platform::lineBreaksToBlanks(cdName) +
           "\r\nCDMaker=" + platform::lineBreaksToBlanks(cdMaker) +
           "\r\nHomepage=" + platform::lineBreaksToBlanks(homePage) + "\r\n";
}

std::string ReplaceRootDir(std::string_view text, const std::string& root) {
    std::string out;
    out.reserve(text.size() + root.size() + 2);
    std::size_t i = 0;
    while (i < text.size()) {
        if (text.size() - i >= kRootDirMarker.size() &&
            platform::equalsIgnoreCase(text.substr(i, kRootDirMarker.size()), kRootDirMarker)) {
            out += " " + root + " ";
            i += kRootDirMarker.size();
        } else {
            out += text[i++];
        }
    }
    return out;
}

void CheckCDImage(const CDImageSource& source, const std::string& root) {
    std::error_code ec;
    if (root.empty() || !fs::is_directory(root, ec)) {
        throw CDImageError("The CD image folder \"" + root +
                           "\" does not exist. Choose an existing folder in the settings.");
    }
    if (::access(root.c_str(), W_OK | X_OK) != 0) {
        throw CDImageError("The CD image folder \"" + root + "\" cannot be written.");
    }
    const std::string cdr = source.appDir + "cdr/";
    requireFile(cdr + "Corvale");
    requireFile(cdr + "autorun.inf");
    requireFile(cdr + "soft.ini");
    if (!source.catalogue || !source.catalogue->Connected()) {
        throw CDImageError("No catalogue is open, so the CD image cannot be set up.");
    }
    if (sameFile(root, cdr)) {
        throw CDImageError("The CD image folder \"" + root +
                           "\" is the program's own \"cdr\" folder, whose files it would "
                           "replace. Choose another folder in the settings.");
    }
    const std::pair<std::string, std::string> copies[] = {
        {cdr + "Corvale", root + "Corvale"},
        {source.catalogueFile, root + "soft.mdb"},
        {cdr + "autorun.inf", root + "autorun.inf"},
        {cdr + "soft.ini", root + "soft.ini"},
    };
    for (const auto& [from, to] : copies) {
        if (sameFile(from, to)) {
            throw CDImageError("\"" + to + "\" is \"" + from +
                               "\" itself and would be lost. Choose another CD image folder "
                               "in the settings.");
        }
    }
}

void BuildCDImage(const CDImageSource& source, const std::string& root, const std::string& cdName,
                  const std::string& cdMaker, const std::string& homePage) {
    CheckCDImage(source, root);
    const std::string cdr = source.appDir + "cdr/";
    std::error_code ec;
    // The catalogue copy is renamed onto "soft.mdb", so the old one stays
    // until a complete copy replaces it.
    for (const char* name : {"Corvale", "autorun.inf"}) fs::remove(root + name, ec);

    copyNew(cdr + "Corvale", root + "Corvale");
    platform::BackupDatabase(*source.catalogue, root + "soft.mdb");
    copyNew(cdr + "autorun.inf", root + "autorun.inf");
    // Anything of that name, a link too, is replaced whole by the new text.
    if (!fs::exists(fs::symlink_status(root + "soft.ini", ec)))
        copyNew(cdr + "soft.ini", root + "soft.ini");
    platform::ReplaceFileContent(root + "soft.ini", SoftIniText(root, cdName, cdMaker, homePage));
}

}  // namespace core
