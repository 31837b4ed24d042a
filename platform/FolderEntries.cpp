/*
 * Walks one folder with opendir and readdir, handing each entry's name and whether it is a real
 * folder to the caller's visit function.
 */
#include "platform/FolderEntries.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "platform/Error.h"

namespace platform {

int ForEachFolderEntry(const std::string& folder,
                       const std::function<void(std::string_view name, bool isFolder)>& visit) {
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return errno;
    // Closes the folder on every way out, including an exception thrown by visit or the FileError
    // below.
    struct Closer {
        DIR* dir;
        ~Closer() { ::closedir(dir); }
    } closer{dir};
    for (;;) {
        // readdir returns null both at the end and on an error; clearing errno first tells the two
        // apart.
        errno = 0;
        const dirent* entry = ::readdir(dir);
        if (!entry) {
            if (errno != 0) {
                throw FileError("The folder \"" + folder +
                                "\" could not be read to its end: " + std::strerror(errno) + ".");
            }
            return 0;
        }
        const char* name = entry->d_name;
        if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'))) continue;
        bool isFolder = entry->d_type == DT_DIR;
        // Some file systems leave the type unknown; fstatat without following links then checks
        // the entry itself, so a link to a folder, or a failed stat, still gives false.
        if (entry->d_type == DT_UNKNOWN) {
            struct stat info {};
            isFolder = ::fstatat(::dirfd(dir), name, &info, AT_SYMLINK_NOFOLLOW) == 0 &&
                       S_ISDIR(info.st_mode);
        }
        visit(std::string_view(name), isFolder);
    }
}

}  // namespace platform
