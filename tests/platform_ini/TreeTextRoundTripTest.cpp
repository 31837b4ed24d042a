// A saved tree loads back as it was saved, or is refused before anything is
// written.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "platform/TreeText.h"
#include "support/TempDir.h"

namespace {

using platform::FileError;
using platform::TextTree;
using testing::HasSubstr;
using testing_support::TempDir;

// One round-trip case; its name becomes the test's suffix through the name lambda given to the
// suite.
struct RoundTripCase {
    const char* name;
    TextTree tree;
};

class TreeTextRoundTrip : public testing::TestWithParam<RoundTripCase> {};

// Saves the case's tree into a fresh file, loads it back and compares the whole tree with
// operator==, so both the texts' bytes and the nesting must survive, trailing blanks and inner
// tabs included.
TEST_P(TreeTextRoundTrip, LoadsBackAsSaved) {
    TempDir dir;
    const auto file = dir.path() / "index.dat";
    platform::SaveTreeText(file, GetParam().tree);
    EXPECT_EQ(platform::LoadTreeText(file), GetParam().tree);
}

// The cases cover an empty tree, texts with only trailing or inner whitespace, a jump from depth
// four straight back to the top level, siblings following a nested subtree, and texts made of
// unusual bytes and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Trees, TreeTextRoundTrip,
    testing::Values(RoundTripCase{"Empty", {}},
                    RoundTripCase{"TrailingBlanksAndInnerTabs",
                                  {{"a  ", {{"b\tc", {}}}}, {"d ", {}}}},
                    RoundTripCase{"BackToTheTopFromDeep",
                                  {{"1", {{"1.1", {{"1.1.1", {{"1.1.1.1", {}}}}}}}}, {"2", {}}}},
                    RoundTripCase{"SiblingsAfterASubtree",
                                  {{"a", {{"b", {{"c", {}}}}, {"d", {}}}}, {"e", {{"f", {}}}}}},
                    RoundTripCase{"OddBytes", {{"\x01\x7f\xff", {}}, {"x;[y]=z", {}}}}),
    [](const auto& info) { return std::string(info.param.name); });

// reason is a fragment that the FileError message must contain, next to the file's path.
struct RefusedCase {
    const char* name;
    TextTree tree;
    const char* reason;
};

class TreeTextRefused : public testing::TestWithParam<RefusedCase> {};

// Each of these used to be written, and then came back with a node lost or
// moved under another (or did not load at all).
TEST_P(TreeTextRefused, ThrowsAndLeavesTheFileAsItWas) {
    TempDir dir;
    // The file is seeded with known content first, so the test can show that a refused save leaves
    // it byte for byte, not truncated or replaced.
    const std::string file = dir.write("disc.cdr", "kept\r\n\tas it was\r\n");
    try {
        platform::SaveTreeText(file, GetParam().tree);
        // Reached only when SaveTreeText returns normally; the catch block is then skipped, but
        // the content and FormatTreeText checks below still run.
        ADD_FAILURE() << "the tree was written";
    } catch (const FileError& error) {
        EXPECT_THAT(error.what(), HasSubstr(file));
        EXPECT_THAT(error.what(), HasSubstr(GetParam().reason));
    }
    EXPECT_EQ(dir.read("disc.cdr"), "kept\r\n\tas it was\r\n");
    // FormatTreeText must refuse the same trees without any file being involved.
    EXPECT_THROW(platform::FormatTreeText(GetParam().tree), FileError);
}

INSTANTIATE_TEST_SUITE_P(
    Trees, TreeTextRefused,
    testing::Values(RefusedCase{"EmptyLeaf", {{"a", {}}, {"", {}}, {"b", {}}}, "empty text"},
                    RefusedCase{
                        "EmptyWithChildren", {{"a", {{"", {{"x", {{"y", {}}}}}}}}}, "empty text"},
                    RefusedCase{"EmptyFirst", {{"", {}}}, "empty text"},
                    RefusedCase{"OnlyALineBreak", {{"a", {}}, {"\r\n", {}}}, "line break"},
                    RefusedCase{"LeadingBlank", {{"a", {}}, {" b", {}}}, "\" b\""},
                    RefusedCase{"LeadingTab", {{"a", {{"\tb", {}}}}}, "blank, a TAB"},
                    RefusedCase{"LeadingLineBreak", {{"a", {}}, {"\nb", {}}}, "line break"}),
    [](const auto& info) { return std::string(info.param.name); });

// Empty text, or text that starts with a blank, a tab or a line break, is refused; an inner line
// break is accepted, since formatting turns it into blanks on the same line.
TEST(TreeTextSavable, TellsTextsThatReadBack) {
    EXPECT_TRUE(platform::IsSavableTreeText("CD 1"));
    EXPECT_TRUE(platform::IsSavableTreeText("two\nlines"));
    for (const char* text : {"", " ", "\t", " lead", "\tlead", "\r", "\nlead"}) {
        EXPECT_FALSE(platform::IsSavableTreeText(text)) << '"' << text << '"';
    }
}

}  // namespace
