#pragma once

// Strict readers for the text files that ship in data/: the language files
// and the index of CD collections. They are stricter than the programs'
// readers on purpose: a line the programs would silently skip, a key that
// "first match wins" would hide, or a line end the programs merely tolerate
// is a fault in a file we ship.

#include <filesystem>
#include <string>
#include <vector>

#include "support/TempDir.h"

namespace shipped {

using testing_support::readFile;

// The line-end faults of a text: every line must end in CR LF, the last one
// too; a lone CR or LF is a fault. Returns one description per fault.
std::vector<std::string> lineEndFaults(const std::string& text);

// Describes the first invalid UTF-8 sequence, or returns the empty text.
std::string utf8Fault(const std::string& text);

struct IniKey {
    std::string name;
    std::string value;
    int line = 0;
};

struct IniSection {
    std::string name;
    std::vector<IniKey> keys;
    int line = 0;
    const IniKey* find(const std::string& key) const;  // letter case ignored
};

struct IniDocument {
    std::vector<IniSection> sections;
    // Malformed lines, keys outside a section, sections or keys given twice
    // (letter case ignored), a byte-order mark.
    std::vector<std::string> faults;
    const IniSection* find(const std::string& section) const;  // letter case ignored
};

// Parses a text as the programs' profile layer reads it: ';' starts a
// comment line, blanks around names and values are dropped.
IniDocument parseIni(const std::string& text);

bool equalsIgnoreCase(const std::string& a, const std::string& b);
bool isIdentifier(const std::string& s);

}  // namespace shipped
