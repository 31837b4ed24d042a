#include "core/CDCollects.h"

#include <fcntl.h>
#include <locale.h>
#include <sys/stat.h>
#include <unistd.h>
#include <wctype.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

#include "core/ConstValue.h"
#include "core/HtmlExport.h"
#include "platform/FolderEntries.h"
#include "platform/Volume.h"

namespace core {

namespace {

// ---- names -----------------------------------------------------------------

const char* nameFault(std::string_view name) {
    if (name.empty()) return "it is empty";
    if (name == "." || name == "..") return "it names a folder";
    if (name.front() == ' ' || name.front() == '\t') return "it starts with a blank or a TAB";
    for (const char c : name) {
        if (c == '/') return "it holds a \"/\"";
        if (c == '\0') return "it holds a NUL character";
        if (c == '\r' || c == '\n') return "it holds a line break";
    }
    return nullptr;
}

// ---- scanning --------------------------------------------------------------

bool isRefusal(int error) { return error == EACCES || error == EPERM; }

void scanInto(const std::string& folder, platform::TextTree& nodes, const ScanProgress& progress,
              bool isRoot) {
    // Folders are scanned after their own entry list is read, so that only
    // one folder is open at a time however deep the tree goes.
    std::vector<std::size_t> folders;
    int error = 0;
    try {
        error = platform::ForEachFolderEntry(folder, [&](std::string_view name, bool isFolder) {
            if (progress) progress(name);
            nodes.push_back(platform::TextTreeNode{std::string(name), {}});
            if (isFolder) folders.push_back(nodes.size() - 1);
        });
    } catch (const platform::FileError& e) {
        throw CDScanError(std::string("The scan stopped: ") + e.what() +
                          " Was the disc taken out?");
    }
    if (error != 0) {
        if (isRoot || isRefusal(error)) return;
        throw CDScanError("The scan stopped: the folder \"" + folder + "\" cannot be read: " +
                          std::strerror(error) + ". Was the disc taken out?");
    }
    for (const std::size_t index : folders) {
        scanInto(folder + "/" + nodes[index].text, nodes[index].children, progress, false);
    }
}

// ---- letter case -----------------------------------------------------------

std::array<unsigned char, 256> makeAsciiLower() {
    std::array<unsigned char, 256> table{};
    for (int c = 0; c < 256; ++c) {
        table[c] = static_cast<unsigned char>((c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : c);
    }
    return table;
}

const std::array<unsigned char, 256>& asciiLower() {
    static const auto table = makeAsciiLower();
    return table;
}

locale_t unicodeLocale() {
    static const locale_t locale = [] {
        locale_t l = ::newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
        return l;
    }();
    return locale;
}

// Decodes one UTF-8 character of valid text; advances i.
char32_t decode(std::string_view s, std::size_t& i) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    if (b0 < 0x80) {
        ++i;
        return b0;
    }
    const int length = b0 >= 0xF0 ? 4 : b0 >= 0xE0 ? 3 : 2;
    char32_t c = b0 & (0x7F >> length);
    for (int k = 1; k < length && i + k < s.size(); ++k)
        c = (c << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    i += length;
    return c;
}

void encode(char32_t c, std::string& out) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

bool isAscii(std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return (c & 0x80) == 0; });
}

// Horspool's search over bytes with ASCII letters folded; the keyword is
// already lower case. UTF-8 bytes above 0x7F never fold, so a match never
// starts or ends inside a character.
bool containsAsciiFolded(std::string_view text, std::string_view keyword) {
    const std::size_t m = keyword.size();
    if (m == 0) return true;
    if (text.size() < m) return false;
    const auto& lower = asciiLower();
    std::array<std::size_t, 256> skip;
    skip.fill(m);
    for (std::size_t i = 0; i + 1 < m; ++i) {
        const auto c = static_cast<unsigned char>(keyword[i]);
        skip[c] = m - 1 - i;
        if (c >= 'a' && c <= 'z') skip[c - 'a' + 'A'] = m - 1 - i;
    }
    const auto* t = reinterpret_cast<const unsigned char*>(text.data());
    const auto* k = reinterpret_cast<const unsigned char*>(keyword.data());
    const unsigned char last = k[m - 1];
    const std::size_t end = text.size() - m;
    std::size_t pos = 0;
    while (pos <= end) {
        const unsigned char c = t[pos + m - 1];
        if (lower[c] == last) {
            std::size_t j = 0;
            while (j + 1 < m && lower[t[pos + j]] == k[j]) ++j;
            if (j + 1 >= m) return true;
        }
        pos += skip[c];
    }
    return false;
}

}  // namespace

// ---- names -----------------------------------------------------------------

bool IsPlainCDName(std::string_view name) { return nameFault(name) == nullptr; }

void CheckCDName(std::string_view name) {
    if (const char* fault = nameFault(name)) {
        throw CDNameError("\"" + std::string(name) +
                          "\" cannot be used as a name in the CD collections: " + fault + ".");
    }
}

std::string CDListingPath(const std::string& appDir, std::string_view name) {
    CheckCDName(name);
    return appDir + "CDCollects/" + std::string(name) + ".cdr";
}

// ---- drives ----------------------------------------------------------------

std::vector<std::string> ListCDDrives() {
    std::vector<std::string> drives;
    for (const platform::OpticalVolume& volume : platform::OpticalVolumes()) {
        drives.push_back(volume.mountPoint.empty() ? volume.device : volume.mountPoint);
    }
    std::sort(drives.begin(), drives.end());
    drives.erase(std::unique(drives.begin(), drives.end()), drives.end());
    return drives;
}

std::string CDDriveCaption(const std::string& drive, const std::string& label) {
    std::string caption = "[ " + drive + " ] ";
    if (label != " ") caption += " (" + label + ")";
    return caption;
}

// ---- scanning --------------------------------------------------------------

platform::TextTree ScanCDFolder(const std::string& folder, const ScanProgress& progress) {
    std::string root = folder;
    while (root.size() > 1 && root.back() == '/') root.pop_back();
    platform::TextTree tree;
    scanInto(root, tree, progress, true);
    return tree;
}

// ---- letter case -----------------------------------------------------------

// IsValidUtf8 is defined with the soft record routines (core/SoftRecord.cpp).

std::string LowerUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    const auto& lower = asciiLower();
    const locale_t locale = unicodeLocale();
    std::size_t i = 0;
    while (i < text.size()) {
        const auto b = static_cast<unsigned char>(text[i]);
        if (b < 0x80) {
            out += static_cast<char>(lower[b]);
            ++i;
            continue;
        }
        char32_t c = decode(text, i);
        if (locale != static_cast<locale_t>(0)) {
            c = static_cast<char32_t>(::towlower_l(static_cast<wint_t>(c), locale));
        }
        encode(c, out);
    }
    return out;
}

bool ContainsIgnoringCase(std::string_view text, std::string_view keyword) {
    if (isAscii(keyword)) {
        std::string lowered(keyword);
        for (char& c : lowered) c = static_cast<char>(asciiLower()[static_cast<unsigned char>(c)]);
        return containsAsciiFolded(text, lowered);
    }
    const std::string loweredKeyword = LowerUtf8(keyword);
    return LowerUtf8(text).find(loweredKeyword) != std::string::npos;
}

// ---- search ----------------------------------------------------------------

std::vector<std::string> SearchCDCollects(const std::string& folder, std::string_view keyword,
                                          const SearchProgress& progress) {
    std::string base = folder;
    AddTrailingBackslash(base);
    std::vector<std::string> found;
    for (const std::string& name : GetFileList(base + "*.cdr")) {
        if (progress) progress(name);
        const std::string text = ReadWholeFile(base + name);
        if (!IsValidUtf8(text)) {
            throw CDListingError("The CD listing \"" + base + name +
                                 "\" is not UTF-8 text, so it cannot be searched. Remove it or "
                                 "scan the disc again.");
        }
        if (!ContainsIgnoringCase(text, keyword)) continue;
        std::string disc = name;
        for (std::size_t at; (at = disc.find(".cdr")) != std::string::npos;) disc.erase(at, 4);
        found.push_back(std::move(disc));
    }
    return found;
}

std::string HtmlEscape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&#39;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

std::string CDSearchPage(std::string_view pageTop, const std::vector<std::string>& found,
                         const std::string& heading, const std::string& notFound) {
    std::string page;
    std::size_t start = 0;
    while (start < pageTop.size()) {
        std::size_t stop = pageTop.find_first_of("\r\n", start);
        if (stop == std::string_view::npos) stop = pageTop.size();
        page.append(pageTop.substr(start, stop - start));
        page += "\r\n";
        start = stop;
        if (start < pageTop.size()) {
            const bool crlf =
                pageTop[start] == '\r' && start + 1 < pageTop.size() && pageTop[start + 1] == '\n';
            start += crlf ? 2 : 1;
        }
    }
    if (found.empty()) {
        page += notFound + "\r\n";
    } else {
        page += "<P ALIGN=CENTER>" + heading + "</P>\r\n";
        for (std::size_t i = 0; i < found.size(); ++i) {
            if (i > 0) page += "\r\n";
            page += "Found in CD :-->[<font color=Red>" + HtmlEscape(found[i]) + "</font>]<BR>\r\n";
        }
    }
    page += "</body></html>\r\n";
    return page;
}

}  // namespace core
