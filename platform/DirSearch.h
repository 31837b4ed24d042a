#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Wildcard match of a file name against a pattern with '*' and '?'.
// Letter case counts unless ignoreCase (ASCII letters) is set. As on the
// original system, "*.*" matches every name, with or without a dot.
bool WildcardMatch(std::string_view pattern, std::string_view name, bool ignoreCase = false);

// The names (without folder) of the regular files in a folder whose names
// match the pattern, hidden ones included, no folders, in directory order.
// Empty when the folder is missing or unreadable; never throws.
std::vector<std::string> FindFiles(const std::filesystem::path& folder, std::string_view pattern,
                                   bool ignoreCase = false);

struct DirEntryInfo {
    std::string name;
    bool isDirectory = false;
    bool isHidden = false;  // a name starting with '.'
};

// The entries of one folder, sorted by name; symbolic links to folders are
// listed as files so a recursive walk never follows them. Never throws.
std::vector<DirEntryInfo> ListFolder(const std::filesystem::path& folder);

}  // namespace platform
