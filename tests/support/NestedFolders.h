#pragma once

// A chain of nested folders deeper than the system takes by path, made and
// taken apart from each parent, for scans that must leave it out.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <string>

namespace testing_support {

// A folder name of the longest length the system takes.
inline const std::string kLongFolderName(NAME_MAX, 'd');

// Folders of that name nested count levels deep in folder, a file
// "bottom.txt" in the last; each is made and opened from its parent, since
// their paths soon pass what the system takes. The chain is taken apart
// again when this goes.
class NestedFolders {
public:
    NestedFolders(const std::filesystem::path& folder, int count) : folder_(folder) {
        int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        EXPECT_GE(fd, 0);
        for (int i = 0; i < count && fd >= 0; ++i) {
            EXPECT_EQ(::mkdirat(fd, kLongFolderName.c_str(), 0755), 0) << i;
            const int next =
                ::openat(fd, kLongFolderName.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            ::close(fd);
            EXPECT_GE(next, 0) << i;
            fd = next;
        }
        if (fd < 0) return;
        const int file = ::openat(fd, "bottom.txt", O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        EXPECT_GE(file, 0);
        if (file >= 0) ::close(file);
        ::close(fd);
    }
    // Moves each level up in turn, so that every path left is short enough
    // to be removed by name.
    ~NestedFolders() {
        namespace fs = std::filesystem;
        std::error_code ec;
        const fs::path top = folder_ / kLongFolderName;
        while (fs::exists(top / kLongFolderName, ec)) {
            fs::rename(top / kLongFolderName, folder_ / "up", ec);
            if (ec || !fs::remove(top, ec)) break;
            fs::rename(folder_ / "up", top, ec);
        }
        fs::remove_all(top, ec);
    }
    NestedFolders(const NestedFolders&) = delete;
    NestedFolders& operator=(const NestedFolders&) = delete;

private:
    std::filesystem::path folder_;
};

}  // namespace testing_support
