/*
 * Checks the text files shipped with the programs for line-end faults, invalid UTF-8 and INI
 * structure faults. Each checker except utf8Fault gathers every fault it finds as a readable
 * description. utf8Fault stops at the first bad sequence. parseIni splits the text into lines,
 * trims them, and builds sections holding their keys in file order, each with its line number.
 * Name lookups on a document or section ignore letter case through equalsIgnoreCase, and parseIni
 * uses those lookups to report names given twice. isIdentifier accepts ASCII letters, digits and
 * underscores, with no digit first.
 */
#include "ShippedFiles.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace shipped {

namespace {

std::string trim(const std::string& s) {
    // Only space and tab count as blanks, so "  a b\t" gives "a b", and a line of blanks alone
    // gives the empty text.
    const auto first = s.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    const auto last = s.find_last_not_of(" \t");
    return s.substr(first, last - first + 1);
}

std::string lower(std::string s) {
    // The cast to unsigned char keeps bytes above 0x7F from reaching std::tolower as negative
    // values, which it does not accept.
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// Splits at CR LF, LF or a lone CR, as the programs' readers do.
std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::string current;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            lines.push_back(current);
            current.clear();
            // A CR followed at once by LF is taken as a single line end, so "a\r\nb" gives two
            // lines, not three.
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            current += c;
        }
    }
    // A last line without a line end is still kept, but a trailing line end adds no empty line:
    // "a\r\n" gives one line.
    if (!current.empty()) lines.push_back(current);
    return lines;
}

}  // namespace

std::vector<std::string> lineEndFaults(const std::string& text) {
    std::vector<std::string> faults;
    int line = 1;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            if (i + 1 < text.size() && text[i + 1] == '\n') {
                ++i;
            } else {
                faults.push_back("line " + std::to_string(line) + " ends in a lone CR");
            }
            ++line;
        } else if (text[i] == '\n') {
            faults.push_back("line " + std::to_string(line) + " ends in a lone LF");
            ++line;
        }
    }
    // An empty text has no faults, and a text ending in a lone CR or LF has already been reported
    // above.
    if (!text.empty() && text.back() != '\n' && text.back() != '\r')
        faults.push_back("the last line has no line end");
    return faults;
}

std::string utf8Fault(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        int follow = 0;
        // Only the lead byte ranges and the 10xxxxxx pattern of continuation bytes are checked;
        // C0, C1 and F5 to FF are refused as lead bytes.
        if (c < 0x80) {
            follow = 0;
        } else if (c >= 0xC2 && c <= 0xDF) {
            follow = 1;
        } else if (c >= 0xE0 && c <= 0xEF) {
            follow = 2;
        } else if (c >= 0xF0 && c <= 0xF4) {
            follow = 3;
        } else {
            return "invalid UTF-8 lead byte at offset " + std::to_string(i);
        }
        // The last byte of the sequence is at i + follow, so it must be below the size; for the
        // two bytes E2 82 at offset 0, follow is 2 and 2 >= 2 reports a truncation.
        if (i + follow >= text.size())
            return "truncated UTF-8 sequence at offset " + std::to_string(i);
        for (int k = 1; k <= follow; ++k) {
            const auto f = static_cast<unsigned char>(text[i + k]);
            if ((f & 0xC0) != 0x80)
                return "invalid UTF-8 continuation at offset " + std::to_string(i + k);
        }
        i += follow + 1;
    }
    return {};
}

// Returns the first match; the pointer points into keys and stays valid only while that vector is
// left unchanged.
const IniKey* IniSection::find(const std::string& key) const {
    for (const auto& k : keys)
        if (equalsIgnoreCase(k.name, key)) return &k;
    return nullptr;
}

const IniSection* IniDocument::find(const std::string& section) const {
    for (const auto& s : sections)
        if (equalsIgnoreCase(s.name, section)) return &s;
    return nullptr;
}

IniDocument parseIni(const std::string& text) {
    IniDocument doc;
    // rfind at position 0 only tests the prefix. The mark is not removed, so its bytes stay at the
    // front of the first line's text.
    if (text.rfind("\xEF\xBB\xBF", 0) == 0)
        doc.faults.push_back("the file starts with a byte-order mark");
    int number = 0;
    for (const auto& raw : splitLines(text)) {
        ++number;
        const std::string where = "line " + std::to_string(number) + ": ";
        const std::string line = trim(raw);
        // Blank and comment lines are skipped after the counter has advanced, so the reported
        // numbers still match the file.
        if (line.empty() || line[0] == ';') continue;
        if (line.front() == '[') {
            if (line.back() != ']') {
                doc.faults.push_back(where + "unclosed section name");
                continue;
            }
            // Blanks inside the brackets are dropped: "[ Messages ]" gives "Messages".
            const std::string name = trim(line.substr(1, line.size() - 2));
            // A section given twice is still added, so find returns the first one while the keys
            // that follow go into the second.
            if (doc.find(name)) doc.faults.push_back(where + "section [" + name + "] given twice");
            doc.sections.push_back({name, {}, number});
            continue;
        }
        // The first '=' splits the line, so "a=b=c" gives key "a" and value "b=c".
        const auto eq = line.find('=');
        if (eq == std::string::npos) {
            doc.faults.push_back(where + "neither a section, a key nor a comment");
            continue;
        }
        const std::string key = trim(line.substr(0, eq));
        if (key.empty()) {
            doc.faults.push_back(where + "key without a name");
            continue;
        }
        if (doc.sections.empty()) {
            doc.faults.push_back(where + "key " + key + " outside any section");
            continue;
        }
        // Keys always go into the section read last.
        auto& section = doc.sections.back();
        if (section.find(key))
            doc.faults.push_back(where + "key " + key + " given twice in [" + section.name + "]");
        section.keys.push_back({key, trim(line.substr(eq + 1)), number});
    }
    return doc;
}

bool equalsIgnoreCase(const std::string& a, const std::string& b) { return lower(a) == lower(b); }

bool isIdentifier(const std::string& s) {
    if (s.empty()) return false;
    const auto first = static_cast<unsigned char>(s[0]);
    // Bytes of 0x80 and above are refused even where the locale calls them letters.
    if (!(std::isalpha(first) || first == '_') || first >= 0x80) return false;
    return std::all_of(s.begin(), s.end(), [](char ch) {
        const auto c = static_cast<unsigned char>(ch);
        return c < 0x80 && (std::isalnum(c) || c == '_');
    });
}

}  // namespace shipped
