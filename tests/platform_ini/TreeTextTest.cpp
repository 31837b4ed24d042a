/*
 * These tests cover a tab-indented text-tree format. FormatTreeText writes the nodes in pre-order,
 * with one leading tab per depth level and CRLF after every line. ParseTreeText and
 * ParseFlatTreeTextInto read that text back, into a nested TextTree or into a flat, indexed
 * FlatTextTree. SaveTreeText and LoadTreeText add the file handling. A local shape helper renders
 * trees as compact strings, so parse results compare in one line. The file tests check that errors
 * are FileErrors naming the path, that a save replaces links and keeps permissions, and that a
 * parse error keeps the nodes read before the bad line.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <iterator>
#include <string>

#include "platform/TreeText.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using platform::FileError;
using platform::SaveTreeText;
using platform::TextTree;
using platform::TextTreeNode;
using testing_support::readFile;
using testing_support::TempDir;

// The tree written as "text(children...)" for compact comparisons.
std::string shape(const TextTree& tree) {
    // Recursive; for sampleTree it gives "Discs(Games(CD1,CD 2),Tools),Backup,软件(a.exe)", with
    // commas between siblings and parentheses only around non-empty child lists.
    std::string out;
    for (const TextTreeNode& node : tree) {
        if (!out.empty()) out += ",";
        out += node.text;
        if (!node.children.empty()) out += "(" + shape(node.children) + ")";
    }
    return out;
}

// Three top-level nodes, one nested two deep and one with multibyte UTF-8 text, so formatting and
// loading must pass such bytes through unchanged.
TextTree sampleTree() {
    return TextTree{
        {"Discs", {{"Games", {{"CD1", {}}, {"CD 2", {}}}}, {"Tools", {}}}},
        {"Backup", {}},
        {"软件", {{"a.exe", {}}}},
    };
}

// Each depth level adds one tab and every line, the last included, ends in CRLF; an empty tree
// formats to an empty string, not to a lone line end.
TEST(TreeText, WritesTabsAndCrLfInPreOrder) {
    EXPECT_EQ(
        platform::FormatTreeText(sampleTree()),
        "Discs\r\n\tGames\r\n\t\tCD1\r\n\t\tCD 2\r\n\tTools\r\nBackup\r\n软件\r\n\ta.exe\r\n");
    EXPECT_EQ(platform::FormatTreeText({}), "");
}

TEST(TreeText, SaveAndLoadRoundTrip) {
    TempDir dir;
    const auto file = dir.path() / "index.dat";
    platform::SaveTreeText(file, sampleTree());
    // Compared by shape, because only the texts and the nesting matter here.
    EXPECT_EQ(shape(platform::LoadTreeText(file)), shape(sampleTree()));
    // Saving again replaces the whole file.
    platform::SaveTreeText(file, TextTree{{"Only", {}}});
    EXPECT_EQ(dir.read("index.dat"), "Only\r\n");
    platform::SaveTreeText(file, {});
    // An empty tree gives a zero-byte file, which loads back as an empty tree rather than failing.
    EXPECT_EQ(std::filesystem::file_size(file), 0u);
    EXPECT_TRUE(platform::LoadTreeText(file).empty());
}

struct ParseCase {
    const char* name;
    const char* text;
    const char* shape;
};

class TreeTextParseTest : public ::testing::TestWithParam<ParseCase> {};

// Each case is read by both the nested and the flat parser, and both must give the same shape.
TEST_P(TreeTextParseTest, Reads) {
    EXPECT_EQ(shape(platform::ParseTreeText(GetParam().text)), GetParam().shape);
    // The compact form reads the same tree.
    platform::FlatTextTree flat;
    platform::ParseFlatTreeTextInto(GetParam().text, flat);
    EXPECT_EQ(shape(flat.toTree()), GetParam().shape);
}

// The reader accepts CRLF, LF and lone CR line ends, and a missing final line end. A blank and a
// tab each count as one level. The first line is top level whatever its indent: in
// firstLineIsTopLevel, B's single tab still makes it A's child. Lines that are empty or only
// indentation are skipped, and blanks inside or after the text are kept.
INSTANTIATE_TEST_SUITE_P(
    Cases, TreeTextParseTest,
    ::testing::Values(
        ParseCase{"crlf", "A\r\n\tB\r\nC\r\n", "A(B),C"},
        ParseCase{"lf", "A\n\tB\n\t\tC\n", "A(B(C))"}, ParseCase{"loneCr", "A\r\tB\rC", "A(B),C"},
        ParseCase{"noFinalLineEnd", "A\n\tB", "A(B)"},
        ParseCase{"backSeveralLevels", "A\n\tB\n\t\tC\n\t\t\tD\n\tE\nF\n", "A(B(C(D)),E),F"},
        ParseCase{"blanksCountAsDepth", "A\n B\n \tC\n", "A(B(C))"},
        ParseCase{"firstLineIsTopLevel", "\t\tA\n\tB\nC\n", "A(B),C"},
        ParseCase{"blankLinesSkipped", "A\n\n\t\n\tB\n", "A(B)"},
        ParseCase{"textKeepsInnerBlanks", "A b\tc \n", "A b\tc "}, ParseCase{"empty", "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// Deep sits three tabs under B's one, two levels too deep. The message must contain "(3)" and the
// quoted text. tree ends as A(B): its earlier node "old" is gone and the lines before the error
// are kept.
TEST(TreeText, LineTwoLevelsDeeperThrowsAndKeepsWhatWasRead) {
    TextTree tree{{"old", {}}};
    try {
        platform::ParseTreeTextInto("A\n\tB\n\t\t\tDeep\nC\n", tree);
        ADD_FAILURE() << "no error";
    } catch (const FileError& e) {
        const std::string text = e.what();
        EXPECT_NE(text.find("(3)"), std::string::npos) << text;
        EXPECT_NE(text.find("\"Deep\""), std::string::npos) << text;
    }
    EXPECT_EQ(shape(tree), "A(B)");
    // Skipping a level right after the first line fails too.
    EXPECT_THROW(platform::ParseTreeText("A\n\t\tB\n"), FileError);
}

TEST(TreeText, TheCompactFormWalksSubtreesAndKeepsWhatWasReadBeforeABadLevel) {
    platform::FlatTextTree flat;
    // The nodes are indexed in pre-order: A0 B1 C2 D3 E4 F5. subtreeEnd is one past the last
    // descendant, so A covers 0..3 and gives 4, B covers 1..2 and gives 3, and E covers 4..5 and
    // gives 6.
    platform::ParseFlatTreeTextInto("A\r\n\tB\r\n\t\tC\r\n\tD\r\nE\n\tF", flat);
    ASSERT_EQ(flat.size(), 6u);
    // Top level: A (0) and E (4); A's children B (1) and D (3).
    EXPECT_EQ(flat.subtreeEnd(0), 4u);
    EXPECT_EQ(flat.subtreeEnd(1), 3u);
    EXPECT_EQ(flat.subtreeEnd(4), 6u);
    EXPECT_EQ(flat.text(3), "D");
    EXPECT_EQ(flat.text(5), "F");
    EXPECT_FALSE(flat.hasChildren(2));
    // toTree(1, 4) rebuilds the index range holding B, C and D, which gives B(C),D.
    EXPECT_EQ(shape(flat.toTree(1, 4)), "B(C),D");

    // Parsing into the same flat tree again drops its six earlier entries; it throws at the
    // too-deep line and keeps only A and B.
    EXPECT_THROW(platform::ParseFlatTreeTextInto("A\n\tB\n\t\t\tDeep\nC\n", flat), FileError);
    EXPECT_EQ(shape(flat.toTree()), "A(B)");
}

TEST(TreeText, LoadErrorsNameTheFile) {
    TempDir dir;
    const auto missing = (dir.path() / "CDCollects" / "index.dat").string();
    const auto bad = dir.write("bad.cdr", "A\r\n\t\tB\r\n");
    // The three loads fail for different reasons: a file in a missing folder, a file that skips a
    // level, and a directory given as a file.
    for (const std::string& file : {missing, bad, dir.path().string()}) {
        try {
            platform::LoadTreeText(file);
            ADD_FAILURE() << "no error for " << file;
        } catch (const FileError& e) {
            EXPECT_NE(std::string(e.what()).find(file), std::string::npos) << e.what();
        }
    }
}

TEST(TreeText, SaveReplacesALinkNeverWritingThroughIt) {
    // A catalogue or listing planted as a link to a file outside its
    // folder, or as a dangling link.
    TempDir dir;
    const TextTree tree{{"Disc", {{"Games", {}}}}};
    // The first run links index.dat to an existing file, the second links b.cdr to a name that
    // does not exist. Each save must leave a regular file at the link's path and must not touch
    // the link's target.
    for (const bool dangling : {false, true}) {
        SCOPED_TRACE(dangling ? "dangling" : "to a file");
        const std::string outside = dir.folder() + (dangling ? "gone.txt" : "precious.txt");
        if (!dangling) dir.write("precious.txt", "precious");
        const std::string link = dir.folder() + (dangling ? "b.cdr" : "index.dat");
        fs::create_symlink(outside, link);
        SaveTreeText(link, tree);
        EXPECT_FALSE(fs::is_symlink(link));
        EXPECT_EQ(readFile(link), "Disc\r\n\tGames\r\n");
        if (dangling)
            EXPECT_FALSE(fs::exists(outside));
        else
            EXPECT_EQ(readFile(outside), "precious");
        // The first run leaves precious.txt and index.dat; the second adds b.cdr, and gone.txt is
        // never created, giving 3. Any leftover temporary file would raise the count.
        EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator{}),
                  dangling ? 3 : 2)
            << "no temporary file is left";
    }
}

// A catalogue saved again keeps what its owner set on it: a private one
// stays private, and a read-only one is refused as a direct write would be.
TEST(TreeText, SaveKeepsTheFilesPermissionsAndRefusesAReadOnlyFile) {
    TempDir dir;
    const std::string file = dir.write("index.dat", "Old\r\n");
    // The file is made owner read/write only before the save, so the check below shows the
    // replacement kept these bits.
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
    SaveTreeText(file, {{"Disc", {}}});
    EXPECT_EQ(readFile(file), "Disc\r\n");
    // Masked with perms::all so that only the permission bits are compared.
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);

    // A root process can write a read-only file, so the refusal cannot be seen there.
    if (::geteuid() == 0) GTEST_SKIP() << "root may write any file";
    fs::permissions(file, fs::perms::owner_read);
    EXPECT_THROW(SaveTreeText(file, {{"New", {}}}), FileError);
    EXPECT_EQ(readFile(file), "Disc\r\n");
    // Only index.dat remains in the folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator{}), 1)
        << "no temporary file is left";
}

TEST(TreeText, SaveIntoMissingFolderThrowsNamingFile) {
    TempDir dir;
    const auto file = dir.path() / "CDCollects" / "My CD.cdr";
    try {
        platform::SaveTreeText(file, sampleTree());
        ADD_FAILURE() << "no error";
    } catch (const FileError& e) {
        EXPECT_NE(std::string(e.what()).find(file.string()), std::string::npos) << e.what();
    }
}

TEST(TreeText, LineBreakInsideTextStaysOnOneLine) {
    const TextTree tree{{"two\r\nlines", {{"child", {}}}}};
    // The CRLF inside the text is written as two blanks, one per byte, so the line stays whole and
    // child still parses as its child.
    EXPECT_EQ(shape(platform::ParseTreeText(platform::FormatTreeText(tree))), "two  lines(child)");
}

}  // namespace
