#pragma once

// The CD image folder: the CD browser, a copy of the open catalogue, the
// autorun file and "soft.ini", the disc's description, in the export root.

#include <functional>
#include <string>
#include <string_view>

#include "platform/Database.h"
#include "platform/Error.h"

namespace core {

// A CD image that cannot be set up: a missing or unwritable folder, a file
// missing from the program folder, or a folder that is the source itself.
class CDImageError : public platform::Error {
public:
    using Error::Error;
};

// The five lines of "soft.ini", each ended by CR LF; the typed values are
// written as they stand, less any line breaks.
std::string SoftIniText(const std::string& root, const std::string& cdName,
                        const std::string& cdMaker, const std::string& homePage);

// Every "$RootDir$" (any letter case) replaced by " " + root + " ".
std::string ReplaceRootDir(std::string_view text, const std::string& root);

struct CDImageSource {
    std::string appDir;                               // the program folder, ending in '/'
    const platform::Connection* catalogue = nullptr;  // the open catalogue
    std::string catalogueFile;                        // its path
};

// Checks, before anything is touched, that the image folder exists and can be
// written, that the program folder holds the CD browser, the autorun file and
// the template "soft.ini", and that no file about to be replaced is one of
// the sources (the program folder's "cdr" folder itself, or the open
// catalogue under another path). Throws CDImageError.
void CheckCDImage(const CDImageSource& source, const std::string& root);

// Fills the image folder root (ending in '/'): replaces "Corvale", "soft.mdb"
// and "autorun.inf" with fresh copies (the catalogue through the online
// backup), copies the template "soft.ini" when absent, then writes "soft.ini"
// whole. Runs CheckCDImage first; throws on the first copy that fails, so no
// success follows a failure.
void BuildCDImage(const CDImageSource& source, const std::string& root, const std::string& cdName,
                  const std::string& cdMaker, const std::string& homePage);

// Testing seam: called with the path of each file BuildCDImage copies from
// the program folder as soon as the copy has its name, before the build goes
// on. An empty function removes it.
void SetCDImageCopyPlacedHook(std::function<void(const std::string&)> hook);

}  // namespace core
