#pragma once

// What the explorer tab's drive box and folder box show: the places a user
// starts from, and a folder with its ancestors and sub-folders as a classic
// folder box lists them.

#include <string>
#include <vector>

namespace core {

struct FolderBoxEntry {
    enum class Kind { Ancestor, Current, SubFolder };
    std::string path;     // the folder, without a trailing '/' ("/" for the root)
    std::string caption;  // its own name ("/" for the root)
    int depth = 0;        // 0 for the root, one more for each level below it
    Kind kind = Kind::SubFolder;
};

// The folder as a folder box holds it: absolute, "." and ".." parts and
// doubled '/' taken out, no trailing '/' ("/" stays). Links are not resolved.
std::string FolderBoxPath(const std::string& folder);

// "/" and every folder on the way down to folder (the last one is the
// current folder), then the current folder's sub-folders that are not
// hidden, sorted by name without regard to letter case. A link to a folder
// counts as a sub-folder: the box moves one level at a time and never walks
// a tree. A folder that cannot be read shows no sub-folders.
std::vector<FolderBoxEntry> FolderBoxEntries(const std::string& folder);

// The drive box's places: "/", the home folder, then every volume, each once.
std::vector<std::string> StartPlaces(const std::string& home,
                                     const std::vector<std::string>& volumes);

// The place that holds folder: the longest place that is folder itself or
// one of its ancestors ("/" when no other does).
std::string PlaceOf(const std::string& folder, const std::vector<std::string>& places);

}  // namespace core
