/*
 * Finds the running program's folder by reading the /proc/self/exe link; failure throws FileError.
 */
#include "platform/Process.h"

#include <filesystem>
#include <system_error>

#include "platform/Error.h"

namespace platform {

std::string ProgramFolder() {
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec || exe.empty()) {
        throw FileError("Cannot find the folder of the running program: " + ec.message());
    }
    std::string folder = exe.parent_path().string();
    // For "/prog" the parent is "/", which already ends in '/'.
    if (folder.empty() || folder.back() != '/') folder += '/';
    return folder;
}

}  // namespace platform
