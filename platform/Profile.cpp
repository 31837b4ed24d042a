#include "platform/Profile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <sstream>
#include <unordered_map>

#include "platform/ReadFile.h"
#include "platform/ReplaceFile.h"
#include "platform/Text.h"

namespace platform {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kBlanks = " \t";
constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
constexpr std::string_view kLineEnd = "\r\n";

std::string_view trim(std::string_view s) {
    const auto first = s.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) return {};
    const auto last = s.find_last_not_of(kBlanks);
    return s.substr(first, last - first + 1);
}

// At most `limit` bytes, never cutting a UTF-8 sequence in two.
std::string cutValue(std::string_view value, std::size_t limit) {
    if (value.size() <= limit) return std::string(value);
    const auto continues = [&](std::size_t i) {
        return (static_cast<unsigned char>(value[i]) & 0xC0) == 0x80;
    };
    // A UTF-8 sequence is at most four bytes long, so its first byte lies at
    // most three bytes before the cut. Where it does not (no UTF-8 there),
    // the cut stays at the limit.
    std::size_t end = limit;
    for (int step = 0; step < 3 && end > 0 && continues(end); ++step) --end;
    if (continues(end)) end = limit;
    return std::string(value.substr(0, end));
}

enum class LineKind { Other, Section, Key };

struct Line {
    std::string text;  // without its line end
    std::string end;   // "\r\n", "\n", "\r" or "" for a last line without one
    LineKind kind = LineKind::Other;
    std::string name;   // section or key name, blanks removed
    std::string value;  // key value, blanks removed
};

struct Document {
    bool bom = false;
    std::vector<Line> lines;
};

void classify(Line& line) {
    const std::string_view t = trim(line.text);
    if (t.empty() || t.front() == ';') return;
    if (t.front() == '[') {
        std::string_view name = t.substr(1);
        const auto close = name.find(']');
        if (close != std::string_view::npos) name = name.substr(0, close);
        line.kind = LineKind::Section;
        line.name = std::string(trim(name));
        return;
    }
    const auto eq = t.find('=');
    if (eq == std::string_view::npos) return;
    const std::string_view name = trim(t.substr(0, eq));
    if (name.empty()) return;
    line.kind = LineKind::Key;
    line.name = std::string(name);
    line.value = std::string(trim(t.substr(eq + 1)));
}

Document parse(std::string_view content) {
    Document doc;
    if (content.substr(0, kUtf8Bom.size()) == kUtf8Bom) {
        doc.bom = true;
        content.remove_prefix(kUtf8Bom.size());
    }
    std::size_t start = 0;
    while (start < content.size()) {
        const auto stop = content.find_first_of("\r\n", start);
        Line line;
        if (stop == std::string_view::npos) {
            line.text = std::string(content.substr(start));
            start = content.size();
        } else {
            line.text = std::string(content.substr(start, stop - start));
            const bool crlf =
                content[stop] == '\r' && stop + 1 < content.size() && content[stop + 1] == '\n';
            line.end = crlf ? "\r\n" : std::string(1, content[stop]);
            start = stop + line.end.size();
        }
        classify(line);
        doc.lines.push_back(std::move(line));
    }
    return doc;
}

std::string serialize(const Document& doc) {
    std::string out;
    if (doc.bom) out += kUtf8Bom;
    for (const Line& line : doc.lines) {
        out += line.text;
        out += line.end;
    }
    return out;
}

// The whole file, or nothing when it is missing, no regular file or cannot
// be opened or read. A file above the limit of its kind throws FileError
// naming the file and the limit: reading it as missing would hide it.
std::optional<std::string> readWholeFile(const fs::path& fileName, FileKind kind) {
    try {
        return ReadWholeFileIfPresent(fileName, kind);
    } catch (const FileTooLargeError&) {
        throw;
    } catch (const FileError&) {
        return std::nullopt;
    }
}

std::optional<Document> load(const fs::path& fileName, FileKind kind) {
    auto content = readWholeFile(fileName, kind);
    if (!content) return std::nullopt;
    try {
        return parse(*content);
    } catch (const std::bad_alloc&) {
        throw FileError("Cannot read file \"" + fileName.string() +
                        "\". There is not enough memory to hold it.");
    }
}

// The files read inside the batches now open on this thread; a missing or
// unreadable file is kept as null.
struct BatchCache {
    int depth = 0;
    std::unordered_map<std::string, std::shared_ptr<const Document>> documents;
};
thread_local BatchCache batch;

std::shared_ptr<const Document> loadShared(const fs::path& fileName, FileKind kind) {
    const auto read = [&]() -> std::shared_ptr<const Document> {
        auto doc = load(fileName, kind);
        return doc ? std::make_shared<const Document>(std::move(*doc)) : nullptr;
    };
    if (batch.depth == 0) return read();
    auto [entry, added] = batch.documents.try_emplace(fileName.string());
    if (added) entry->second = read();
    return entry->second;
}

// Index of the first section header of that name, or npos.
std::size_t findSection(const Document& doc, std::string_view section) {
    for (std::size_t i = 0; i < doc.lines.size(); ++i) {
        if (doc.lines[i].kind == LineKind::Section && equalsIgnoreCase(doc.lines[i].name, section))
            return i;
    }
    return std::string::npos;
}

// One past the last line belonging to the section whose header is at `header`.
std::size_t sectionEnd(const Document& doc, std::size_t header) {
    std::size_t i = header + 1;
    while (i < doc.lines.size() && doc.lines[i].kind != LineKind::Section) ++i;
    return i;
}

std::size_t findKey(const Document& doc, std::size_t header, std::string_view key) {
    const std::size_t end = sectionEnd(doc, header);
    for (std::size_t i = header + 1; i < end; ++i) {
        if (doc.lines[i].kind == LineKind::Key && equalsIgnoreCase(doc.lines[i].name, key))
            return i;
    }
    return std::string::npos;
}

Line makeLine(std::string text) {
    Line line;
    line.text = std::move(text);
    line.end = std::string(kLineEnd);
    classify(line);
    return line;
}

// Serialises the read-change-write of every profile write in one folder, so
// two programs writing different keys of one file at the same moment do not
// undo each other. Readers need no lock: the file is replaced by a rename.
// Where the folder cannot be locked the write goes on without it.
class FolderLock {
public:
    explicit FolderLock(const fs::path& file) {
        fs::path folder = file.parent_path();
        if (folder.empty()) folder = ".";
        fd_ = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd_ >= 0) {
            while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
            }
        }
    }
    ~FolderLock() {
        if (fd_ >= 0) ::close(fd_);  // closing releases the lock
    }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

private:
    int fd_ = -1;
};

struct WriteFailure {
    std::string reason;
};

[[noreturn]] void failWithErrno() { throw WriteFailure{std::strerror(errno)}; }

// The file a write goes to: a symbolic link is followed to its target, also
// when the target does not exist yet, so the link stays a link. Throws
// WriteFailure on a circle of links.
fs::path writeTarget(const fs::path& fileName) {
    if (fileName.empty()) throw WriteFailure{"no file name"};
    fs::path target = fileName;
    // As many links as the system follows in one path.
    for (int links = 0; links < 40; ++links) {
        std::error_code ec;
        if (!fs::is_symlink(fs::symlink_status(target, ec))) return target;
        const fs::path next = fs::read_symlink(target, ec);
        if (ec) throw WriteFailure{ec.message()};
        target = next.is_absolute() ? next : target.parent_path() / next;
    }
    throw WriteFailure{std::strerror(ELOOP)};
}

// Throws WriteFailure with the system's reason.
void replaceContent(const fs::path& fileName, std::string_view content) {
    batch.documents.clear();
    const fs::path target = writeTarget(fileName);

    struct stat old {};
    if (::stat(target.c_str(), &old) == 0) {
        if (S_ISDIR(old.st_mode)) throw WriteFailure{"it is a folder"};
    } else if (errno != ENOENT) {
        failWithErrno();
    }

    try {
        // The replaced file's permissions and owner carry over, and a
        // read-only one is refused, as a direct write would be.
        ReplaceFile file(target);
        file.Write(content);
        file.Sync();
        file.Commit();
    } catch (const ReplaceFileError& e) {
        throw WriteFailure{e.Reason()};
    }
}

[[noreturn]] void refuse(const fs::path& fileName, const std::string& reason) {
    throw IniWriteError("Unable to write to \"" + fileName.string() + "\": " + reason + ".");
}

}  // namespace

std::optional<int> ParseProfileInteger(std::string_view text) {
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        const std::string_view digits = text.substr(2);
        if (digits.size() > 8) return std::nullopt;
        std::uint32_t value = 0;
        const auto [ptr, ec] =
            std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
        if (ec != std::errc() || ptr != digits.data() + digits.size()) return std::nullopt;
        return static_cast<int>(value);
    }
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (text.empty() || text.front() == '-') return std::nullopt;
    }
    int value = 0;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value, 10);
    if (ec != std::errc() || ptr != text.data() + text.size()) return std::nullopt;
    return value;
}

ProfileReadBatch::ProfileReadBatch() { ++batch.depth; }

ProfileReadBatch::~ProfileReadBatch() {
    if (--batch.depth == 0) batch.documents.clear();
}

ProfileFile::ProfileFile(std::filesystem::path fileName, FileKind kind)
    : fileName_(std::move(fileName)), kind_(kind) {}

std::optional<std::string> ProfileFile::Read(std::string_view section, std::string_view key) const {
    const auto doc = loadShared(fileName_, kind_);
    if (!doc) return std::nullopt;
    const std::string_view s = trim(section);
    const std::string_view k = trim(key);
    const std::size_t header = findSection(*doc, s);
    if (header == std::string::npos) return std::nullopt;
    const std::size_t line = findKey(*doc, header, k);
    if (line == std::string::npos) return std::nullopt;
    return cutValue(doc->lines[line].value, kMaxValueLength);
}

std::string ProfileFile::ReadString(std::string_view section, std::string_view key,
                                    std::string_view defaultValue) const {
    auto value = Read(section, key);
    return value ? std::move(*value) : cutValue(defaultValue, kMaxValueLength);
}

int ProfileFile::ReadInteger(std::string_view section, std::string_view key,
                             int defaultValue) const {
    const auto value = Read(section, key);
    if (!value) return defaultValue;
    return ParseProfileInteger(*value).value_or(defaultValue);
}

std::vector<std::string> ProfileFile::ReadSectionKeys(std::string_view section) const {
    std::vector<std::string> keys;
    const auto doc = loadShared(fileName_, kind_);
    if (!doc) return keys;
    const std::size_t header = findSection(*doc, trim(section));
    if (header == std::string::npos) return keys;
    const std::size_t end = sectionEnd(*doc, header);
    for (std::size_t i = header + 1; i < end; ++i) {
        if (doc->lines[i].kind == LineKind::Key) keys.push_back(doc->lines[i].name);
    }
    return keys;
}

std::vector<std::string> ProfileFile::ReadSections() const {
    std::vector<std::string> sections;
    const auto doc = loadShared(fileName_, kind_);
    if (!doc) return sections;
    for (const Line& line : doc->lines) {
        if (line.kind == LineKind::Section) sections.push_back(line.name);
    }
    return sections;
}

void ProfileFile::WriteString(std::string_view section, std::string_view key,
                              std::string_view value) {
    const std::string_view s = trim(section);
    const std::string_view k = trim(key);
    const auto breaks = [](std::string_view t) { return t.find_first_of("\r\n") != t.npos; };
    if (breaks(section) || breaks(key) || breaks(value)) {
        refuse(fileName_, "a section, key or value holding a line break cannot be stored");
    }
    if (s.empty() || s.find(']') != std::string_view::npos) {
        refuse(fileName_, "the section name \"" + std::string(section) + "\" cannot be stored");
    }
    if (k.empty() || k.find('=') != std::string_view::npos || k.front() == '[' ||
        k.front() == ';') {
        refuse(fileName_, "the key name \"" + std::string(key) + "\" cannot be stored");
    }

    // Two writers through different names of one file (a link and its
    // target) must take the same lock: it is the target's folder.
    fs::path target;
    try {
        target = writeTarget(fileName_);
    } catch (const WriteFailure& failure) {
        refuse(fileName_, failure.reason);
    }
    const FolderLock lock(target);
    Document doc;
    std::error_code ec;
    const auto status = fs::status(fileName_, ec);
    if (fs::exists(status)) {
        if (fs::is_directory(status)) refuse(fileName_, "it is a folder");
        std::optional<std::string> content;
        try {
            content = readWholeFile(fileName_, kind_);
        } catch (const FileTooLargeError&) {
            refuse(fileName_, "it is larger than " + ReadLimitText(kind_) +
                                  ", the limit for such a file");
        }
        // Rewriting a file we cannot read would lose its other lines.
        if (!content) refuse(fileName_, "the file cannot be read");
        doc = parse(*content);
    }

    const std::string keyLine = std::string(k) + "=" + std::string(value);
    const std::size_t header = findSection(doc, s);
    if (header != std::string::npos) {
        const std::size_t existing = findKey(doc, header, k);
        if (existing != std::string::npos) {
            Line& line = doc.lines[existing];
            // Keep the key as it was spelled, indentation included.
            line = makeLine(line.text.substr(0, line.text.find('=') + 1) + std::string(value));
        } else {
            std::size_t at = sectionEnd(doc, header);
            while (at > header + 1 && trim(doc.lines[at - 1].text).empty()) --at;
            if (doc.lines[at - 1].end.empty()) doc.lines[at - 1].end = std::string(kLineEnd);
            doc.lines.insert(doc.lines.begin() + static_cast<std::ptrdiff_t>(at),
                             makeLine(keyLine));
        }
    } else {
        if (!doc.lines.empty() && doc.lines.back().end.empty()) {
            doc.lines.back().end = std::string(kLineEnd);
        }
        std::string header(1, '[');  // not "[" + ...: see the temporary file's name
        header += s;
        header += ']';
        doc.lines.push_back(makeLine(std::move(header)));
        doc.lines.push_back(makeLine(keyLine));
    }

    try {
        replaceContent(fileName_, serialize(doc));
    } catch (const WriteFailure& failure) {
        refuse(fileName_, failure.reason);
    }
}

void ProfileFile::WriteInteger(std::string_view section, std::string_view key, int value) {
    WriteString(section, key, std::to_string(value));
}

void ProfileFile::WriteBool(std::string_view section, std::string_view key, bool value) {
    WriteString(section, key, value ? "1" : "0");
}

}  // namespace platform
