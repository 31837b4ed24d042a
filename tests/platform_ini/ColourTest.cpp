/*
 * Tests colour text in both directions. ColourFromText reads names with the cl prefix in any
 * letter case, decimal numbers, and hexadecimal written with $ or 0x. ColourToText writes a name
 * where one matches and otherwise $ followed by eight hex digits. Values keep red in the low byte,
 * then green, then blue, and unreadable text throws ColourError quoting the text.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/Colour.h"

namespace {

using platform::ColourBlue;
using platform::ColourError;
using platform::ColourFromRgb;
using platform::ColourFromText;
using platform::ColourGreen;
using platform::ColourRed;
using platform::ColourToText;
using platform::ColourValue;

struct TextCase {
    const char* text;
    ColourValue value;
};

class ColourFromTextTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(ColourFromTextTest, Converts) {
    EXPECT_EQ(ColourFromText(GetParam().text), GetParam().value) << GetParam().text;
}

// Hex text is taken as written, with no byte reordering, so $000080FF gives 0x0080FF. The cases -1
// and $1FFFFFFF show that values beyond 24 bits are kept.
INSTANTIATE_TEST_SUITE_P(
    Cases, ColourFromTextTest,
    ::testing::Values(TextCase{"clWhite", 0xFFFFFF}, TextCase{"clwhite", 0xFFFFFF},
                      TextCase{"CLBLACK", 0x000000}, TextCase{"clRed", 0x0000FF},
                      TextCase{"clBlue", 0xFF0000}, TextCase{"clLime", 0x00FF00},
                      TextCase{"clMaroon", 0x000080}, TextCase{"clNavy", 0x800000},
                      TextCase{"clSkyBlue", 0xF0CAA6}, TextCase{"clMoneyGreen", 0xC0DCC0},
                      TextCase{"clCream", 0xF0FBFF}, TextCase{"clMedGray", 0xA4A0A0},
                      TextCase{"clLtGray", 0xC0C0C0}, TextCase{"clDkGray", 0x808080},
                      TextCase{"8947908", 8947908}, TextCase{"15461355", 15461355},
                      TextCase{"0", 0}, TextCase{"-1", -1}, TextCase{"$000080FF", 0x0080FF},
                      TextCase{"$00ff8000", 0xFF8000}, TextCase{"$1FFFFFFF", 0x1FFFFFFF},
                      TextCase{"0x00C0C0C0", 0xC0C0C0}));

TEST(Colour, ComponentsAreBlueGreenRed) {
    // 196 + 136·256 + 136·65536 = 8947908, so red is the low byte and blue the high one.
    const ColourValue c = ColourFromRgb(196, 136, 136);
    EXPECT_EQ(c, 8947908);
    EXPECT_EQ(ColourRed(c), 196);
    EXPECT_EQ(ColourGreen(c), 136);
    EXPECT_EQ(ColourBlue(c), 136);
    EXPECT_EQ(ColourFromText("clRed"), ColourFromRgb(255, 0, 0));
}

TEST(Colour, WritesNameOrDollarHexAndReadsItBack) {
    EXPECT_EQ(ColourToText(0xFFFFFF), "clWhite");
    EXPECT_EQ(ColourToText(0), "clBlack");
    EXPECT_EQ(ColourToText(0x808080), "clGray");
    EXPECT_EQ(ColourToText(0xC0C0C0), "clSilver");
    EXPECT_EQ(ColourToText(0xF0CAA6), "clSkyBlue");
    const ColourValue orange = ColourFromRgb(255, 128, 0);
    // Orange, with red 255, green 128 and blue 0, is 0x0080FF and has no name, so it is written as
    // $ with eight upper-case hex digits.
    EXPECT_EQ(ColourToText(orange), "$000080FF");
    for (const ColourValue c : {orange, 0xFFFFFF, 0x000080, 0x123456, 8947908, 0x1FFFFFFF}) {
        EXPECT_EQ(ColourFromText(ColourToText(c)), c) << ColourToText(c);
    }
}

TEST(Colour, UnknownTextThrowsNamingIt) {
    // These are refused: unknown names, empty text, a lone $ or 0x, non-hex digits, decimal digits
    // mixed with letters, and nine hex digits.
    for (const char* text : {"clWhitish", "white", "", "$", "$GG", "12ab", "$123456789", "0x"}) {
        try {
            ColourFromText(text);
            ADD_FAILURE() << "no error for \"" << text << "\"";
        } catch (const ColourError& e) {
            EXPECT_NE(std::string(e.what()).find("\"" + std::string(text) + "\""),
                      std::string::npos)
                << e.what();
        }
    }
}

}  // namespace
