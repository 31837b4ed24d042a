#pragma once

// Colour texts as the window library wrote them: a name such as "clWhite"
// (any letter case), a decimal number or a "$" hexadecimal number, all in
// blue-green-red byte order (0x00BBGGRR).

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/Error.h"

namespace platform {

using ColourValue = std::int32_t;

// Throws ColourError for a text that is neither a name nor a number.
ColourValue ColourFromText(std::string_view text);
// A name where the value has one, otherwise "$00BBGGRR".
std::string ColourToText(ColourValue colour);

inline int ColourRed(ColourValue c) { return c & 0xFF; }
inline int ColourGreen(ColourValue c) { return (c >> 8) & 0xFF; }
inline int ColourBlue(ColourValue c) { return (c >> 16) & 0xFF; }
inline ColourValue ColourFromRgb(int r, int g, int b) {
    return static_cast<ColourValue>((b & 0xFF) << 16 | (g & 0xFF) << 8 | (r & 0xFF));
}

}  // namespace platform
