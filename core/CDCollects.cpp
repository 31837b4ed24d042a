#include "core/CDCollects.h"

#include <fcntl.h>
#include <locale.h>
#include <sys/stat.h>
#include <unistd.h>
#include <wctype.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include "core/ConstValue.h"
#include "platform/FolderEntries.h"
#include "platform/UniqueFd.h"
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

struct ScannedEntry {
    std::string name;
    bool isFolder;
};

// A folder's entries, read whole before anything below it is opened, so
// that only one folder is open at a time however deep the disc goes. False,
// with nothing read, for a folder whose path is longer than the system takes.
bool readScannedFolder(const std::string& folder, bool isRoot, std::vector<ScannedEntry>& entries) {
    int error = 0;
    try {
        error = platform::ForEachFolderEntry(folder, [&](std::string_view name, bool isFolder) {
            entries.push_back({std::string(name), isFolder});
        });
    } catch (const platform::FileError& e) {
        throw CDScanError(std::string("The scan stopped: ") + e.what() +
                          " Was the disc taken out?");
    }
    if (error == ENAMETOOLONG && !isRoot) return false;
    if (error != 0 && !isRoot && !isRefusal(error)) {
        throw CDScanError("The scan stopped: the folder \"" + folder + "\" cannot be read: " +
                          std::strerror(error) + ". Was the disc taken out?");
    }
    return true;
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

// The keyword (already lower case, ASCII) anywhere in the bytes, ASCII
// letters folded. UTF-8 bytes above 0x7F never fold, so a match never starts
// or ends inside a character. Candidates are found sixteen positions at a
// time by the keyword's first and last byte, then compared whole.
bool containsAsciiFolded(std::string_view text, std::string_view keyword) {
    const std::size_t m = keyword.size();
    if (m == 0) return true;
    if (text.size() < m) return false;
    const auto& lower = asciiLower();
    const auto* t = reinterpret_cast<const unsigned char*>(text.data());
    const auto* k = reinterpret_cast<const unsigned char*>(keyword.data());
    const auto matchesAt = [&](std::size_t pos) {
        for (std::size_t j = 0; j < m; ++j)
            if (lower[t[pos + j]] != k[j]) return false;
        return true;
    };
    const std::size_t last = text.size() - m;  // the last starting position
    std::size_t pos = 0;
#if defined(__SSE2__)
    // A byte b folds to the lower-case letter c exactly when (b | 0x20) == c.
    const auto foldBit = [](unsigned char c) -> char { return c >= 'a' && c <= 'z' ? 0x20 : 0; };
    const __m128i firstFold = _mm_set1_epi8(foldBit(k[0]));
    const __m128i firstByte = _mm_set1_epi8(static_cast<char>(k[0]));
    const __m128i lastFold = _mm_set1_epi8(foldBit(k[m - 1]));
    const __m128i lastByte = _mm_set1_epi8(static_cast<char>(k[m - 1]));
    for (; pos + 16 <= last + 1; pos += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t + pos));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t + pos + m - 1));
        const __m128i hit = _mm_and_si128(_mm_cmpeq_epi8(_mm_or_si128(a, firstFold), firstByte),
                                          _mm_cmpeq_epi8(_mm_or_si128(b, lastFold), lastByte));
        for (unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(hit)); mask != 0;
             mask &= mask - 1) {
            if (matchesAt(pos + static_cast<std::size_t>(__builtin_ctz(mask)))) return true;
        }
    }
#endif
    for (; pos <= last; ++pos)
        if (lower[t[pos]] == k[0] && matchesAt(pos)) return true;
    return false;
}

[[noreturn]] void cannotRead(const std::string& fileName, int error) {
    throw platform::FileError("Cannot read file \"" + fileName + "\". " + std::strerror(error) +
                              ".");
}

// Reads the listing in pieces that stay in the processor's cache and looks
// for the keyword (already lower case) across the seams between pieces. For
// a keyword beyond ASCII the listing must be UTF-8 to its end.
bool listingHolds(const std::string& fileName, const std::string& keyword, bool asciiKeyword) {
    const platform::UniqueFd file(::open(fileName.c_str(), O_RDONLY | O_CLOEXEC));
    if (!file.valid()) cannotRead(fileName, errno);
    const int fd = file.get();
    struct stat info {};
    if (::fstat(fd, &info) != 0) cannotRead(fileName, errno);
    if (S_ISDIR(info.st_mode)) cannotRead(fileName, EISDIR);

    constexpr std::size_t kPiece = 256 * 1024;
    // A match may straddle a seam; lower-casing may change a character's
    // length, so a non-ASCII keyword keeps a wider overlap.
    const std::size_t overlap = asciiKeyword ? keyword.size() : 4 * keyword.size() + 4;
    std::vector<char> buffer(kPiece + overlap + 8);
    std::size_t kept = 0;       // bytes carried over from the last piece
    std::size_t checkedTo = 0;  // the carried bytes before this are checked
    bool found = keyword.empty();
    for (;;) {
        ssize_t n;
        do {
            n = ::read(fd, buffer.data() + kept, kPiece);
        } while (n < 0 && errno == EINTR);
        if (n < 0) cannotRead(fileName, errno);
        const bool final = n == 0;
        const std::size_t length = kept + static_cast<std::size_t>(n);
        // An ASCII keyword is matched on the bytes as they are; lower-casing
        // other letters needs well-formed text.
        const std::size_t valid =
            asciiKeyword ? length - checkedTo
                         : ValidUtf8Prefix(buffer.data() + checkedTo, length - checkedTo, final);
        if (valid == kInvalidUtf8) {
            throw CDListingError("The CD listing \"" + fileName +
                                 "\" is not UTF-8 text, so it cannot be searched for letters "
                                 "beyond ASCII. Remove it or scan the disc again.");
        }
        const std::size_t validEnd = checkedTo + valid;
        if (!found) {
            const std::string_view text(buffer.data(), validEnd);
            found = asciiKeyword ? containsAsciiFolded(text, keyword)
                                 : LowerUtf8(text).find(keyword) != std::string::npos;
        }
        // An ASCII keyword needs nothing more of the file once it is found;
        // any other is answered only for a listing that is UTF-8 to its end.
        if (final || (found && asciiKeyword)) return found;
        // Carry the overlap, starting on a character's first byte, and any
        // cut character at the end.
        std::size_t carry = validEnd > overlap ? validEnd - overlap : 0;
        while (carry > 0 && (static_cast<unsigned char>(buffer[carry]) & 0xC0) == 0x80) --carry;
        if (found) carry = validEnd;
        std::memmove(buffer.data(), buffer.data() + carry, length - carry);
        kept = length - carry;
        checkedTo = validEnd - carry;
    }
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

bool IsListableName(std::string_view name) {
    return platform::IsSavableTreeText(name) && name.find_first_of("\r\n") == std::string::npos &&
           IsValidUtf8(name);
}

platform::TextTree ScanCDFolder(const std::string& folder, const ScanProgress& progress,
                                std::size_t* leftOut) {
    std::string root = folder;
    while (root.size() > 1 && root.back() == '/') root.pop_back();
    platform::TextTree tree;
    std::size_t skipped = 0;
    // The folders on the way down from the root, each with its entries, the
    // next one to take and the list its nodes go to. A folder is scanned
    // where it stands, before the entry after it.
    struct Level {
        std::string folder;
        std::vector<ScannedEntry> entries;
        std::size_t next;
        platform::TextTree* nodes;
    };
    std::vector<Level> path;
    path.push_back({root, {}, 0, &tree});
    readScannedFolder(root, true, path.back().entries);
    while (!path.empty()) {
        Level& level = path.back();
        if (level.next == level.entries.size()) {
            path.pop_back();
            continue;
        }
        const ScannedEntry& entry = level.entries[level.next++];
        if (progress) progress(entry.name);
        // A name the listing cannot hold is left out, with all below it.
        if (!IsListableName(entry.name)) {
            ++skipped;
            continue;
        }
        if (!entry.isFolder) {
            level.nodes->push_back(platform::TextTreeNode{entry.name, {}});
            continue;
        }
        std::string below = level.folder + "/" + entry.name;
        std::vector<ScannedEntry> entries;
        // A folder too deep for its path to be opened is left out the same
        // way, with all below it; the rest of the disc is still listed.
        if (!readScannedFolder(below, false, entries)) {
            ++skipped;
            continue;
        }
        level.nodes->push_back(platform::TextTreeNode{entry.name, {}});
        platform::TextTree* children = &level.nodes->back().children;
        path.push_back({std::move(below), std::move(entries), 0, children});
    }
    if (leftOut) *leftOut = skipped;
    return tree;
}

// ---- letter case -----------------------------------------------------------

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
    const bool asciiKeyword = isAscii(keyword);
    std::string lowered;
    if (asciiKeyword) {
        for (const char c : keyword)
            lowered += static_cast<char>(asciiLower()[static_cast<unsigned char>(c)]);
    } else {
        lowered = LowerUtf8(keyword);
    }

    std::vector<std::string> found;
    for (const std::string& name : GetFileList(base + "*.cdr")) {
        if (progress) progress(name);
        if (!listingHolds(base + name, lowered, asciiKeyword)) continue;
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
