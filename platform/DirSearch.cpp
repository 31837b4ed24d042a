/*
 * Lists the regular files of one folder whose names match a wildcard pattern, and lists every
 * entry of a folder sorted by name. FindFiles matches each name with WildcardMatch. Both listings
 * stop at the first directory error or exception and return what they gathered up to then.
 */
#include "platform/DirSearch.h"

#include <algorithm>

#include "platform/Text.h"

namespace platform {

namespace {

namespace fs = std::filesystem;

}  // namespace

// '?' matches any one character and '*' matches any run of characters, the empty run included;
// "*.*" matches every name, even one without a dot.
bool WildcardMatch(std::string_view pattern, std::string_view name, bool ignoreCase) {
    if (pattern == "*.*") return true;
    const auto same = [ignoreCase](char p, char n) {
        return ignoreCase ? lowerAscii(p) == lowerAscii(n) : p == n;
    };
    // Greedy matching that backs up to the last '*' on a mismatch.
    std::size_t p = 0, n = 0;
    std::size_t star = std::string_view::npos, resume = 0;
    while (n < name.size()) {
        if (p < pattern.size() &&
            (pattern[p] == '?' || (pattern[p] != '*' && same(pattern[p], name[n])))) {
            ++p;
            ++n;
        } else if (p < pattern.size() && pattern[p] == '*') {
            // Remembers where the last '*' stood and the name position it began at, so a later
            // mismatch can back up to it.
            star = p++;
            resume = n;
        } else if (star != std::string_view::npos) {
            // The star takes one more character and matching restarts after it; "a*c" on "abxc"
            // fails at 'b' and at 'x', then matches the final 'c'.
            p = star + 1;
            n = ++resume;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

std::vector<std::string> FindFiles(const fs::path& folder, std::string_view pattern,
                                   bool ignoreCase) {
    std::vector<std::string> names;
    try {
        std::error_code ec;
        for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
            std::error_code typeError;
            // An entry whose type cannot be read is skipped.
            if (!it->is_regular_file(typeError)) continue;
            std::string name = it->path().filename().string();
            if (WildcardMatch(pattern, name, ignoreCase)) names.push_back(std::move(name));
        }
    } catch (...) {
        // A search that cannot go on gives what it found so far.
    }
    return names;
}

std::vector<DirEntryInfo> ListFolder(const fs::path& folder) {
    std::vector<DirEntryInfo> entries;
    try {
        std::error_code ec;
        for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
            DirEntryInfo entry;
            entry.name = it->path().filename().string();
            std::error_code typeError;
            // symlink_status: a link to a folder is listed as a file.
            entry.isDirectory = it->is_directory(typeError) && !it->is_symlink(typeError);
            entry.isHidden = !entry.name.empty() && entry.name.front() == '.';
            entries.push_back(std::move(entry));
        }
        // The comparison is byte by byte, so case matters: "B" sorts before "a".
        std::sort(entries.begin(), entries.end(),
                  [](const DirEntryInfo& a, const DirEntryInfo& b) { return a.name < b.name; });
    } catch (...) {
    }
    return entries;
}

}  // namespace platform
