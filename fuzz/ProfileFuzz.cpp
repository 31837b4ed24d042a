// The profile layer on any file content and any write: every value reads as
// a plain reader of the format finds it, a write changes only its own line
// (plus the section it creates), and a refused write leaves the file as it
// was.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "platform/Profile.h"

namespace {

constexpr std::string_view kBlanks = " \t";

std::string_view trim(std::string_view s) {
    const auto first = s.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) return {};
    return s.substr(first, s.find_last_not_of(kBlanks) - first + 1);
}

bool sameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

struct Line {
    std::string text;
    std::string end;
    bool operator==(const Line&) const = default;
};

// The file as lines with their ends (CR LF, LF or a lone CR), after a BOM.
std::vector<Line> splitLines(std::string_view content) {
    if (content.substr(0, 3) == "\xEF\xBB\xBF") content.remove_prefix(3);
    std::vector<Line> lines;
    while (!content.empty()) {
        const auto stop = content.find_first_of("\r\n");
        if (stop == std::string_view::npos) {
            lines.push_back({std::string(content), ""});
            break;
        }
        const std::size_t endLength = content.substr(stop, 2) == "\r\n" ? 2 : 1;
        lines.push_back(
            {std::string(content.substr(0, stop)), std::string(content.substr(stop, endLength))});
        content.remove_prefix(stop + endLength);
    }
    return lines;
}

std::optional<std::string> sectionName(std::string_view text) {
    const std::string_view t = trim(text);
    if (t.empty() || t.front() != '[') return std::nullopt;
    std::string_view name = t.substr(1);
    name = name.substr(0, name.find(']'));
    return std::string(trim(name));
}

struct KeyLine {
    std::string name;
    std::string value;
};

std::optional<KeyLine> keyLine(std::string_view text) {
    const std::string_view t = trim(text);
    if (t.empty() || t.front() == ';' || t.front() == '[') return std::nullopt;
    const auto eq = t.find('=');
    if (eq == std::string_view::npos || trim(t.substr(0, eq)).empty()) return std::nullopt;
    return KeyLine{std::string(trim(t.substr(0, eq))), std::string(trim(t.substr(eq + 1)))};
}

// A plain reader of the format: the first section of that name, the first
// key of that name in it, the value uncut.
std::optional<std::string> plainRead(const std::vector<Line>& lines, std::string_view section,
                                     std::string_view key) {
    bool inside = false;
    bool seen = false;
    for (const Line& line : lines) {
        if (const auto name = sectionName(line.text)) {
            if (inside) return std::nullopt;
            inside = !seen && sameName(*name, trim(section));
            seen = seen || inside;
            continue;
        }
        if (!inside) continue;
        if (const auto k = keyLine(line.text); k && sameName(k->name, trim(key))) return k->value;
    }
    return std::nullopt;
}

// Whether what the layer read is the stored value, cut at the limit no more
// than one UTF-8 character back.
bool readsAsStored(const std::optional<std::string>& read,
                   const std::optional<std::string>& stored) {
    if (!read || !stored) return read.has_value() == stored.has_value();
    constexpr std::size_t kLimit = platform::ProfileFile::kMaxValueLength;
    if (stored->size() <= kLimit) return *read == *stored;
    return read->size() <= kLimit && read->size() + 3 >= kLimit &&
           stored->compare(0, read->size(), *read) == 0;
}

// Each read reads the whole file, so a large file is checked on its first
// keys only.
void checkEveryValue(const platform::ProfileFile& ini, const std::vector<Line>& lines) {
    int budget = 16;
    for (const std::string& section : ini.ReadSections()) {
        for (const std::string& key : ini.ReadSectionKeys(section)) {
            if (--budget < 0) return;
            fuzz::check(readsAsStored(ini.Read(section, key), plainRead(lines, section, key)),
                        "a value reads otherwise than stored: [" + section + "] " + key);
        }
    }
}

bool writeMayBeRefused(std::string_view section, std::string_view key, std::string_view value) {
    const auto breaks = [](std::string_view t) { return t.find_first_of("\r\n") != t.npos; };
    const std::string_view s = trim(section);
    const std::string_view k = trim(key);
    return breaks(section) || breaks(key) || breaks(value) || s.empty() ||
           s.find(']') != std::string_view::npos || k.empty() ||
           k.find('=') != std::string_view::npos || k.front() == '[' || k.front() == ';';
}

// The write of [section] key=value turned `before` into `after`: apart from
// a line end added to a last line that had none, one key line of that key
// was replaced or added, and at most a header of that section was added.
void checkOnlyItsOwnLine(const std::string& before, const std::string& after,
                         std::string_view section, std::string_view key) {
    fuzz::check((before.substr(0, 3) == "\xEF\xBB\xBF") == (after.substr(0, 3) == "\xEF\xBB\xBF"),
                "a write added or dropped the byte-order mark");
    const std::vector<Line> old = splitLines(before);
    const std::vector<Line> now = splitLines(after);
    std::size_t head = 0;
    while (head < old.size() && head < now.size() && old[head] == now[head]) ++head;
    std::size_t tail = 0;
    while (tail + head < old.size() && tail + head < now.size() &&
           old[old.size() - 1 - tail] == now[now.size() - 1 - tail]) {
        ++tail;
    }
    std::vector<Line> removed(old.begin() + head, old.end() - tail);
    std::vector<Line> added(now.begin() + head, now.end() - tail);
    // A line that only gained a line end.
    if (!removed.empty() && !added.empty() && removed.front().end.empty() &&
        removed.front().text == added.front().text) {
        removed.erase(removed.begin());
        added.erase(added.begin());
    }
    fuzz::check(removed.size() <= 1, "a write changed more than one line");
    for (const Line& line : removed) {
        const auto k = keyLine(line.text);
        fuzz::check(k && sameName(k->name, trim(key)), "a write changed another line");
    }
    int keyLines = 0;
    int headers = 0;
    for (const Line& line : added) {
        fuzz::check(line.end == "\r\n", "a written line does not end with CR LF");
        if (const auto name = sectionName(line.text)) {
            fuzz::check(sameName(*name, trim(section)), "a write added another section");
            ++headers;
        } else if (const auto k = keyLine(line.text); k && sameName(k->name, trim(key))) {
            ++keyLines;
        } else {
            fuzz::fail("a write added a line of another kind");
        }
    }
    fuzz::check(keyLines == 1, "a write did not leave exactly one line of its key");
    fuzz::check(headers == 0 || (headers == 1 && removed.empty()),
                "a write added a section header where none was needed");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Input in(data, size);
    const std::uint8_t flags = in.byte();
    const std::string section = in.text(24);
    const std::string key = in.text(24);
    const std::size_t valueLength = (std::size_t{in.byte()} << 8 | in.byte()) % 3000;
    std::string value;
    if (flags & 1) {
        // A long value of one repeated piece, to reach the read limit.
        const std::string piece = in.text(4);
        while (!piece.empty() && value.size() < valueLength) value += piece;
    } else {
        value = in.text(255);
    }
    const std::string before = in.rest();

    const auto file = fuzz::scratchFolder() / "vostrel.ini";
    std::error_code ec;
    std::filesystem::remove(file, ec);
    const bool fileExists = !(flags & 2) || !before.empty();
    if (fileExists) fuzz::writeFile(file, before);
    const std::string content = fileExists ? before : std::string();

    platform::ProfileFile ini(file);
    checkEveryValue(ini, splitLines(content));
    fuzz::check(readsAsStored(ini.Read(section, key), plainRead(splitLines(content), section, key)),
                "the written key read otherwise than stored before the write");

    try {
        ini.WriteString(section, key, value);
    } catch (const platform::IniWriteError&) {
        fuzz::check(writeMayBeRefused(section, key, value), "a sound write was refused");
        fuzz::check(std::filesystem::exists(file) == fileExists,
                    "a refused write created or removed the file");
        fuzz::check(!fileExists || fuzz::readFile(file) == before,
                    "a refused write changed the file");
        return 0;
    }
    fuzz::check(!writeMayBeRefused(section, key, value), "a write that must be refused was stored");
    const std::string after = fuzz::readFile(file);
    checkOnlyItsOwnLine(content, after, section, key);

    const std::vector<Line> lines = splitLines(after);
    fuzz::check(readsAsStored(ini.Read(section, key), std::string(trim(value))),
                "a written value does not read back");
    checkEveryValue(ini, lines);

    // Integers: what the reader takes for a number reads back from its
    // decimal text.
    if (const auto number = platform::ParseProfileInteger(trim(value))) {
        fuzz::check(platform::ParseProfileInteger(std::to_string(*number)) == number,
                    "an integer does not read back from its decimal text");
    }
    return 0;
}
