#pragma once

// The HTML export: a menu page "left.htm" of the soft types with their softs
// as links, one page "soft<SoftID>.htm" per soft, both made from one template
// by replacing its tag "<Quillory>", and the fixed site files copied from the
// program folder's "htmlresources/". No window is involved: progress texts go
// to a callback, failures are thrown.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Database.h"

namespace core {

class TSoftTypeNode;
class TQorIniAccess;
class TVostrelResource;

// The tag of a template that marks where generated content goes.
inline constexpr std::string_view kTemplateTag = "<Quillory>";
// What "HtmlTemplate" holds until a template file has been picked.
inline constexpr std::string_view kDefaultTemplateSetting = "Default";
// The template used when "HtmlTemplate" names no existing file, and the one
// the settings dialog proposes, both relative to the program folder.
inline constexpr std::string_view kFallbackTemplate = "htmlresources/template_Export.htm";
inline constexpr std::string_view kProposedTemplate = "htmlresources/QuilloryTemplate.htm";
// The site files copied from the program folder's "htmlresources/", in order.
inline constexpr std::string_view kSiteFiles[] = {"index.htm",      "fav2.js",      "fav2.css",
                                                  "foldericon.gif", "fileicon.gif", "right.htm"};

// The optional rows of a soft page, by their position (1-based) in the
// six-character "ExportSet" value.
enum class ExportRow {
    Systems = 1,
    Size = 2,
    Address = 3,
    HomePage = 4,
    Download = 5,
    Author = 6,
};

// True when the row's position holds "1". A value shorter than six
// characters reads its missing positions as "0".
bool ExportRowShown(std::string_view exportSet, ExportRow row);

// Every CR LF, lone CR and lone LF becomes CR LF, and a non-empty text that
// does not end in a line break gets one.
std::string NormalizeLineEnds(std::string_view text);

// Every occurrence of "<Quillory>", ASCII letter case ignored, replaced.
std::string ReplaceTemplateTag(std::string_view text, std::string_view replacement);

// True when the text holds "<Quillory>" in exactly this letter case.
bool HasTemplateTag(std::string_view text);

// Each double quote written as "%22", so an address cannot end the
// double-quoted HREF attribute early; every other byte stays.
std::string EncodeHrefQuotes(std::string_view address);

// A file's path as the address of a link to it: every byte but the letters,
// digits, "/" and "-._~!$'()*+,;=:@" percent-encoded ("&" too, which would
// start a character reference in the page), so "#", "?", "%", blanks, line
// breaks and quotes stay part of the name. A relative path whose first
// segment holds ":" starts with "./", so it cannot read as a scheme, and the
// leading slashes of an absolute path become one, so it cannot read as a
// host name.
std::string FileLinkAddress(std::string_view path);

// The template file of an export: "HtmlTemplate" when a file of that name
// exists, otherwise the fallback template in the program folder.
std::string ChooseHtmlTemplate(const TQorIniAccess& settings, const std::string& appDir);

// Writes the text in the generated files' form (NormalizeLineEnds), creating
// the file or replacing whatever has its name (a symbolic link is replaced,
// never written through). Throws platform::FileError naming the file when it
// cannot be created or written (a full disk included).
void WriteTextFile(const std::string& fileName, std::string_view text);

// Copies source to target unless anything has the target's name (a link
// too) or the source cannot be opened (both skipped silently). The copy is
// put in place whole: one that fails part-way leaves no file and throws
// platform::FileError.
void CopySiteFile(const std::string& source, const std::string& target);

// The values a soft page shows, read from one row.
struct SoftPageRow {
    std::string SoftName;
    std::string SoftVersion;
    std::string SoftOS;
    std::string SoftAuthor;
    std::int64_t SoftSize = 0;
    std::string SoftIntro;
    std::string SoftHomePage;
    std::string SoftDownLoad;
    std::string SoftAddress;
};

// The label texts of a soft page, from section "Labels".
struct SoftPageLabels {
    std::string Name, Version, Systems, Author, Size, Intro, HomePage, Download, ClickDown, Address,
        Open;
    static SoftPageLabels Read(const TVostrelResource& resource);
};

// The soft's table: its lines, each followed by CR LF. folder is the target
// folder, the base of the relative address link.
std::string SoftPageTable(const SoftPageRow& row, std::string_view exportSet,
                          const SoftPageLabels& labels, const std::string& folder);

// What an export works on: the main window's data set, type cache, settings
// and language accessors and program folder, and where progress texts go.
struct HtmlExportContext {
    platform::DataSet& data;
    const TSoftTypeNode& types;
    const TQorIniAccess& settings;
    const TVostrelResource& resource;
    std::string appDir;  // ends in '/'
    // Called with "Processing Soft:<name>......" for each page and with the
    // soft's name for each menu entry; the last call's text stays shown.
    std::function<void(const std::string&)> progress;
    // ExportToHtml hands the soft pages to a few writer threads while the
    // next ones are read and built; the files left in the folder, the
    // progress texts and the failures are those of writing each page in
    // turn on the caller's thread, which false asks for.
    bool writeInBackground = true;
};

// A soft of a type as the menu lists it.
struct SoftMenuEntry {
    std::string SoftID;
    std::string SoftName;
};

// Runs the query on the data set and writes one soft page per row into
// folder; returns the rows' ids and names in query order. The data set is
// closed afterwards, also when a page fails.
std::vector<SoftMenuEntry> ExportSoftPages(const HtmlExportContext& ctx, const std::string& folder,
                                           const std::string& sql,
                                           const platform::DbParams& params = {});

// The type menu of the types whose FatherID is fatherId, with their
// descendants and softs, each line followed by CR LF (empty text when there
// is no such type). Writes the soft pages of all those types on the way,
// the descendants' pages before a type's own.
std::string BuildHtmlTypeMenu(const HtmlExportContext& ctx, std::int32_t fatherId,
                              const std::string& folder);

// Writes the site of the types below fatherId (0: the whole catalogue) into
// folder (ending in '/'): the soft pages, then "left.htm", then the site
// files that are not there yet. "left.htm" is written as its menu is built,
// under a temporary name it leaves for its own once complete, so the
// export's memory does not grow with the catalogue. A page replaces a
// symbolic link of its name rather than writing through it; names are
// HTML-escaped, introductions pass as they are. Throws on the first failure; what was
// written before it stays, and nothing after it is left. The settings
// and the template are read once at the start. Progress texts reach
// ctx.progress on the caller's thread, in order, each once the pages
// before it are written.
void ExportToHtml(const HtmlExportContext& ctx, std::int32_t fatherId, const std::string& folder);

}  // namespace core
