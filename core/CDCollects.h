#pragma once

// CD collections: the listings of scanned discs (one tree text file per
// disc, named after the disc) in the program folder's "CDCollects" folder,
// the drives a disc is scanned from, and the keyword search over every
// listing with its result page.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Error.h"
#include "platform/TreeText.h"

namespace core {

// A disc or catalogue name that cannot name a file inside "CDCollects".
class CDNameError : public platform::Error {
public:
    using Error::Error;
};

// A disc that could not be read to its end (taken out during the scan).
class CDScanError : public platform::Error {
public:
    using Error::Error;
};

// A listing that is not text of the system's code page (UTF-8).
class CDListingError : public platform::Error {
public:
    using Error::Error;
};

// True for a name that stays a plain file name inside "CDCollects": not
// empty, not "." or "..", without '/', NUL or a line break, and not starting
// with a blank or a TAB (which the tree text would read as depth).
bool IsPlainCDName(std::string_view name);
// Throws CDNameError with a message saying what is wrong with the name.
void CheckCDName(std::string_view name);
// appDir + "CDCollects/" + name + ".cdr"; throws CDNameError for a name that
// is not plain, so no command reads or writes outside the folder.
std::string CDListingPath(const std::string& appDir, std::string_view name);

// The drives to scan from, in alphabetical order: the mount point of every
// optical drive holding a disc and of every mounted CD/DVD volume, and the
// device of an optical drive without one.
std::vector<std::string> ListCDDrives();
// "[ " + drive + " ] ", followed by " (" + label + ")" unless the label is the
// single blank that stands for none.
std::string CDDriveCaption(const std::string& drive, const std::string& label);

// Called with each entry's name as the scan reaches it.
using ScanProgress = std::function<void(std::string_view name)>;

// Whether a listing holds the name as it is: UTF-8 text that neither begins
// with a blank or a TAB nor holds a line break.
bool IsListableName(std::string_view name);

// The names of every folder and file below the folder, each folder's entries
// below its node, depth first: progress is called for each entry as the scan
// reaches it, and a folder is scanned before the entry after it. Entries come
// in directory order. Names only; a symbolic link to a folder is recorded as
// a file and not followed; a folder that refuses reading adds nothing. An
// entry whose name is not listable, and a folder whose path is longer than
// the system can open, is left out with everything below it, and counted in
// leftOut. A root that cannot be opened (a drive without a
// disc) gives an empty listing. A folder that vanishes or fails while it is
// read throws CDScanError.
platform::TextTree ScanCDFolder(const std::string& folder, const ScanProgress& progress = {},
                                std::size_t* leftOut = nullptr);

// The text lower-cased character by character (Unicode simple lower case);
// the text must be valid UTF-8.
std::string LowerUtf8(std::string_view text);
// True when the keyword occurs in the text, letter case ignored. Both are
// UTF-8; an empty keyword occurs everywhere.
bool ContainsIgnoringCase(std::string_view text, std::string_view keyword);

// Called with each listing file's name before it is searched.
using SearchProgress = std::function<void(const std::string& fileName)>;

// Searches every "*.cdr" file of the folder (letter case of the extension
// ignored, in directory order) for the keyword, letter case ignored, and
// returns the disc name of each that holds it: the file name with every
// ".cdr" removed. Throws FileError for a listing that cannot be read, and
// CDListingError for one that is not UTF-8 when the keyword holds letters
// beyond ASCII (an ASCII keyword is matched on the bytes as they are).
std::vector<std::string> SearchCDCollects(const std::string& folder, std::string_view keyword,
                                          const SearchProgress& progress = {});

// Text shown as text in a page: '&', '<', '>', '"' and '\'' as entities.
std::string HtmlEscape(std::string_view text);

// The result page: the template's lines, the result, then "</body></html>",
// every line ended by CR LF. The result is notFound alone when nothing was
// found, otherwise the heading line and one line per disc, an empty line
// between two of them.
std::string CDSearchPage(std::string_view pageTop, const std::vector<std::string>& found,
                         const std::string& heading, const std::string& notFound);

}  // namespace core
