#pragma once

// Reading one folder's entries in the order the file system returns them.

#include <functional>
#include <string>
#include <string_view>

namespace platform {

// Calls visit for every entry of the folder except "." and "..", in
// directory order. isFolder is true only for a real folder: a symbolic link
// to a folder counts as a file, so a walk built on this never follows one.
// Returns 0, or the error number when the folder cannot be opened (nothing
// is visited then). Throws FileError naming the folder when reading stops
// part way (a disc taken out while it is read).
int ForEachFolderEntry(const std::string& folder,
                       const std::function<void(std::string_view name, bool isFolder)>& visit);

}  // namespace platform
