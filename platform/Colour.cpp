/*
 * Converts between colour texts and 32-bit colour values. Reading trims blanks, tries the name
 * table without regard to letter case, then tries a number. Writing takes the first table name
 * with that value, otherwise "$" and eight hexadecimal digits.
 */
#include "platform/Colour.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

#include "platform/Profile.h"
#include "platform/Text.h"

namespace platform {

namespace {

struct NamedColour {
    std::string_view name;
    ColourValue value;
};

// The first entry of a value is the name it is written with.
constexpr std::array<NamedColour, 22> kNamedColours{{
    {"clBlack", 0x000000},  {"clMaroon", 0x000080},     {"clGreen", 0x008000},
    {"clOlive", 0x008080},  {"clNavy", 0x800000},       {"clPurple", 0x800080},
    {"clTeal", 0x808000},   {"clGray", 0x808080},       {"clSilver", 0xC0C0C0},
    {"clRed", 0x0000FF},    {"clLime", 0x00FF00},       {"clYellow", 0x00FFFF},
    {"clBlue", 0xFF0000},   {"clFuchsia", 0xFF00FF},    {"clAqua", 0xFFFF00},
    {"clWhite", 0xFFFFFF},  {"clMoneyGreen", 0xC0DCC0}, {"clSkyBlue", 0xF0CAA6},
    {"clCream", 0xF0FBFF},  {"clMedGray", 0xA4A0A0},    {"clLtGray", 0xC0C0C0},
    {"clDkGray", 0x808080},
}};

// Only spaces and tabs are trimmed, so "  clRed\t" becomes "clRed"; an all-blank text becomes
// empty and matches no name.
std::string_view trimBlanks(std::string_view s) {
    const auto first = s.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

// A decimal number, or up to eight hexadecimal digits after "$" or "0x",
// taken as a 32-bit pattern: the numbers an INI integer reads, plus "$".
std::optional<ColourValue> parseNumber(std::string_view text) {
    // "$" becomes "0x", so "$FF" is read as "0xFF" by the same INI integer parser.
    if (!text.empty() && text.front() == '$') {
        return ParseProfileInteger("0x" + std::string(text.substr(1)));
    }
    return ParseProfileInteger(text);
}

}  // namespace

ColourValue ColourFromText(std::string_view text) {
    const std::string_view t = trimBlanks(text);
    // Names are tried before numbers, and "CLWHITE" reads as 0xFFFFFF.
    for (const NamedColour& named : kNamedColours) {
        if (equalsIgnoreCase(named.name, t)) return named.value;
    }
    if (const auto number = parseNumber(t)) return *number;
    // The message quotes the text as given, blanks included.
    throw ColourError("\"" + std::string(text) + "\" is not a valid colour value.");
}

std::string ColourToText(ColourValue colour) {
    // The first match wins: 0xC0C0C0 is written as "clSilver", never "clLtGray", and 0x808080 as
    // "clGray".
    for (const NamedColour& named : kNamedColours) {
        if (named.value == colour) return std::string(named.name);
    }
    char buffer[16];
    // The cast prints a negative value as its 32-bit pattern, so -1 gives "$FFFFFFFF", and
    // 0x123456 gives "$00123456"; ten bytes fit the buffer.
    std::snprintf(buffer, sizeof buffer, "$%08X", static_cast<unsigned>(colour));
    return buffer;
}

}  // namespace platform
