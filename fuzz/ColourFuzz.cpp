// The colour codec both ways: a text that reads as a colour writes as a
// text that reads as the same colour, and every colour value survives the
// trip through its text.

#include <string>

#include "fuzz/FuzzSupport.h"
#include "platform/Colour.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Input in(data, size);
    const auto value = static_cast<platform::ColourValue>(in.u32());
    const std::string text = in.rest();

    const std::string written = platform::ColourToText(value);
    try {
        fuzz::check(platform::ColourFromText(written) == value,
                    "colour " + std::to_string(value) + " reads back otherwise from " + written);
    } catch (const platform::ColourError&) {
        fuzz::fail("the text " + written + " of a colour cannot be read");
    }

    platform::ColourValue colour = 0;
    try {
        colour = platform::ColourFromText(text);
    } catch (const platform::ColourError&) {
        return 0;
    }
    const std::string again = platform::ColourToText(colour);
    try {
        fuzz::check(platform::ColourFromText(again) == colour,
                    "a colour read from a text does not survive writing: " + again);
    } catch (const platform::ColourError&) {
        fuzz::fail("the text " + again + " of a colour cannot be read");
    }
    return 0;
}
