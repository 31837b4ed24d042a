// Disc scans, listing names, the drive list, the keyword search and its page.

#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <string>
#include <vector>

#include "core/CDCollects.h"
#include "core/ConstValue.h"
#include "platform/Volume.h"
#include "support/NestedFolders.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using testing_support::TempDir;

// The tree as indented lines, children sorted, so directory order plays no
// part in the comparison.
std::string shape(const platform::TextTree& nodes, int depth = 0) {
    // Each node becomes its text prefixed with one '>' per depth, followed by its own subtree.
    // Whole sibling blocks are then sorted, so root "b" with child "c" and root "a" give
    // "a\nb\n>c\n".
    std::vector<std::string> lines;
    for (const auto& node : nodes)
        lines.push_back(std::string(depth, '>') + node.text + "\n" +
                        shape(node.children, depth + 1));
    std::sort(lines.begin(), lines.end());
    std::string out;
    for (const auto& line : lines) out += line;
    return out;
}

TEST(CDNames, PlainNamesOnly) {
    // These cases show the rule. A name is not plain when it is empty, "." or "..", contains a
    // slash or a line break, or begins with whitespace. Dots inside a name and a trailing blank
    // are allowed.
    const struct {
        const char* name;
        bool plain;
    } cases[] = {
        {"Games 2004", true}, {"Disc (1).v2", true}, {"光盘", true},    {"a..b", true},
        {"", false},          {".", false},          {"..", false},     {"../x", false},
        {"a/b", false},       {" lead", false},      {"\tlead", false}, {"two\nlines", false},
        {"cr\rhere", false},  {"trail ", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(core::IsPlainCDName(c.name), c.plain) << c.name;
        if (!c.plain) {
            // Every name that is not plain must make CDListingPath throw CDNameError, rather than
            // return a path built from it.
            EXPECT_THROW(core::CDListingPath("/app/", c.name), core::CDNameError) << c.name;
        }
    }
    // The length is given explicitly so the string keeps its embedded NUL; a literal alone would
    // stop at it.
    EXPECT_FALSE(core::IsPlainCDName(std::string("nul\0x", 5)));
    // A listing path is the application folder, then CDCollects/, then the name with ".cdr" added.
    EXPECT_EQ(core::CDListingPath("/app/", "Games"), "/app/CDCollects/Games.cdr");
}

TEST(CDScan, NamesOfEveryFolderAndFileWithoutFollowingLinks) {
    TempDir dir;
    dir.write("disc/setup.exe", "x");
    dir.write("disc/.hidden", "");
    dir.write("disc/docs/readme.txt", "x");
    dir.write("disc/docs/deep/more/file.bin", "x");
    fs::create_directories(dir.path() / "disc/empty");
    dir.write("outside/secret.txt", "x");
    // One link leads outside the disc and another leads back to its root. Both must appear as
    // names only, with no children.
    fs::create_directory_symlink(dir.path() / "outside", dir.path() / "disc/link");
    fs::create_directory_symlink(dir.path() / "disc", dir.path() / "disc/docs/loop");

    std::vector<std::string> seen;
    const platform::TextTree tree = core::ScanCDFolder(
        dir.folder() + "disc/", [&](std::string_view n) { seen.emplace_back(n); });
    EXPECT_EQ(shape(tree),
              ".hidden\n"
              "docs\n>deep\n>>more\n>>>file.bin\n>loop\n>readme.txt\n"
              "empty\n"
              "link\n"
              "setup.exe\n");
    // The ten entries are .hidden, docs, deep, more, file.bin, loop, readme.txt, empty, link and
    // setup.exe. The links' targets are never reported.
    EXPECT_EQ(seen.size(), 10u) << "every entry reported once";
}

// The nodes in pre-order, as a depth-first walk reaches them.
void preOrder(const platform::TextTree& nodes, std::vector<std::string>& out) {
    for (const auto& node : nodes) {
        out.push_back(node.text);
        preOrder(node.children, out);
    }
}

TEST(CDScan, EachFolderIsScannedBeforeTheEntryAfterIt) {
    TempDir dir;
    // Whatever the directory order, some folder here has an entry after it.
    for (const char* folder : {"A", "B", "C"}) {
        dir.write(std::string("disc/") + folder + "/inner/file.txt", "x");
        dir.write(std::string("disc/") + folder + "/note.txt", "x");
    }
    dir.write("disc/top.txt", "x");
    std::vector<std::string> seen;
    const platform::TextTree tree = core::ScanCDFolder(
        dir.folder() + "disc", [&](std::string_view n) { seen.emplace_back(n); });
    std::vector<std::string> expected;
    preOrder(tree, expected);
    // Thirteen nodes: A, B and C each give four (the folder, inner, file.txt and note.txt), plus
    // top.txt.
    ASSERT_EQ(expected.size(), 13u);
    // The callback order must equal the pre-order walk of the finished tree, so a folder's
    // contents are reported before the sibling that follows it.
    EXPECT_EQ(seen, expected);
}

TEST(CDScan, NamesAListingCannotHoldAreLeftOutAndCounted) {
    TempDir dir;
    const std::vector<std::string> odd = {" readme.txt", "\tlead.txt", "line\nbreak.txt",
                                          "cr\rhere.txt", "bad\xff\xfe.bin"};
    for (const std::string& name : odd) dir.write("disc/" + name, "x");
    // A folder left out takes what it holds with it.
    dir.write("disc/ blank folder/inside.txt", "x");
    dir.write("disc/Caf\xe9/inside.txt", "x");
    dir.write("disc/docs/ inner.txt", "x");
    dir.write("disc/docs/manual.txt", "x");
    dir.write("disc/inner\ttab and trailing blank ", "x");
    dir.write("disc/中文.txt", "x");

    // The counter starts at 99, so the expected 8 shows that the scan sets the count rather than
    // adding to it.
    std::size_t leftOut = 99;
    std::size_t reported = 0;
    const platform::TextTree tree = core::ScanCDFolder(
        dir.folder() + "disc", [&](std::string_view) { ++reported; }, &leftOut);
    EXPECT_EQ(shape(tree), "docs\n>manual.txt\ninner\ttab and trailing blank \n中文.txt\n");
    // Eight names are left out: the five odd files, the two odd folders and " inner.txt" inside
    // docs. Files inside a left-out folder are not counted.
    EXPECT_EQ(leftOut, odd.size() + 3);
    // Twelve entries are reached: the five odd files, the two odd folders, docs with its two
    // files, the tab name and 中文.txt. The contents of left-out folders are never reached.
    EXPECT_EQ(reported, odd.size() + 7) << "every entry reached is reported";

    // What is kept is saved and reads back as it was.
    const auto file = dir.path() / "disc.cdr";
    // Names kept despite a tab or a trailing blank must survive a save and reload unchanged.
    platform::SaveTreeText(file, tree);
    EXPECT_EQ(platform::LoadTreeText(file), tree);

    std::size_t none = 99;
    // The callback may be empty. Scanning docs alone leaves out just " inner.txt", which gives a
    // count of 1.
    core::ScanCDFolder(dir.folder() + "disc/docs/", {}, &none);
    EXPECT_EQ(none, 1u);
    for (const char* name : {"ok", "a\tb", "trail "}) EXPECT_TRUE(core::IsListableName(name));
    for (const std::string& name : odd) EXPECT_FALSE(core::IsListableName(name)) << name;
    EXPECT_FALSE(core::IsListableName(""));
}

TEST(CDScan, AFolderTooDeepToOpenIsLeftOutAndTheRestIsListed) {
    TempDir dir;
    dir.write("disc/readme.txt", "x");
    dir.write("disc/docs/manual.txt", "x");
    dir.write("disc/ lead.txt", "x");
    fs::create_directories(dir.path() / "disc" / "deep");
    const testing_support::NestedFolders deep(dir.path() / "disc" / "deep", 20);
    dir.write("disc/zz/last.txt", "x");

    // The deepest folder kept is the last whose path the system takes whole.
    const std::string root = dir.folder() + "disc";
    // Each level adds a slash and a name of up to NAME_MAX characters, and PATH_MAX - 1 leaves
    // room for the terminating null. With PATH_MAX 4096, NAME_MAX 255 and root/deep 40 characters
    // long, (4095 - 40) / 256 = 15 levels are kept.
    const std::size_t kept = (PATH_MAX - 1 - (root + "/deep").size()) / (1 + NAME_MAX);
    ASSERT_LT(kept, 20u);
    std::size_t leftOut = 0;
    std::size_t reported = 0;
    const platform::TextTree tree = core::ScanCDFolder(
        root, [&](std::string_view) { ++reported; }, &leftOut);

    // Two names are left out: the first folder that is too deep, and " lead.txt".
    EXPECT_EQ(leftOut, 2u) << "the folder too deep and the odd name";
    // Seven entries lie outside the chain: readme.txt, docs, manual.txt, " lead.txt", deep, zz and
    // last.txt. Then come the kept levels, plus the too-deep folder, which is reported but not
    // opened.
    EXPECT_EQ(reported, 7 + kept + 1);
    std::size_t depth = 0;
    const platform::TextTree* level = nullptr;
    platform::TextTree rest;
    for (const auto& node : tree) {
        if (node.text == "deep")
            level = &node.children;
        else
            rest.push_back(node);
    }
    ASSERT_NE(level, nullptr);
    // The deep part must be a single chain of identical names, exactly as long as the kept levels.
    while (!level->empty()) {
        ASSERT_EQ(level->size(), 1u);
        ASSERT_EQ(level->front().text, testing_support::kLongFolderName);
        level = &level->front().children;
        ++depth;
    }
    EXPECT_EQ(depth, kept);
    EXPECT_EQ(shape(rest), "docs\n>manual.txt\nreadme.txt\nzz\n>last.txt\n");

    // The listing is saved.
    const auto file = dir.path() / "disc.cdr";
    platform::SaveTreeText(file, tree);
    EXPECT_EQ(platform::LoadTreeText(file), tree);
}

TEST(CDScan, AMissingRootGivesAnEmptyListing) {
    TempDir dir;
    // A missing root and a root that is a plain file both give an empty listing rather than an
    // error.
    EXPECT_TRUE(core::ScanCDFolder(dir.folder() + "no-disc").empty());
    dir.write("file", "x");
    EXPECT_TRUE(core::ScanCDFolder(dir.folder() + "file").empty());
}

TEST(CDScan, AFolderThatVanishesDuringTheScanStopsIt) {
    TempDir dir;
    dir.write("disc/a/inner/x", "x");
    dir.write("disc/b/y", "y");
    bool removed = false;
    // The disc goes away once its root is read.
    EXPECT_THROW(core::ScanCDFolder(dir.folder() + "disc",
                                    [&](std::string_view) {
                                        // The first report deletes the whole disc, so opening the
                                        // next folder fails. Unlike the unreadable folder in the
                                        // next test, this must stop the scan with CDScanError.
                                        if (!removed) {
                                            fs::remove_all(dir.path() / "disc");
                                            removed = true;
                                        }
                                    }),
                 core::CDScanError);
}

TEST(CDScan, AFolderThatRefusesReadingIsSkipped) {
    // The superuser ignores permission bits, so the closed folder would be read and the test would
    // prove nothing.
    if (::geteuid() == 0) GTEST_SKIP() << "folder permissions do not bind the superuser";
    TempDir dir;
    dir.write("disc/open/a", "x");
    dir.write("disc/closed/b", "x");
    fs::permissions(dir.path() / "disc/closed", fs::perms::none);
    const auto tree = core::ScanCDFolder(dir.folder() + "disc");
    // Access is restored before the check, so TempDir can still remove the folder even if the
    // check fails.
    fs::permissions(dir.path() / "disc/closed", fs::perms::owner_all);
    // The unreadable folder stays in the listing, but with no children.
    EXPECT_EQ(shape(tree), "closed\nopen\n>a\n");
}

TEST(CDSearch, LetterCaseIsIgnoredForEveryAlphabet) {
    const struct {
        const char* text;
        const char* keyword;
        bool found;
    } cases[] = {
        {"Setup.EXE", "setup.exe", true}, {"setup.exe", "SETUP", true},
        {"abc", "abcd", false},           {"aaab", "aab", true},
        {"xyz\nREADME", "readme", true},  // at the very end
        {"Readme\nxyz", "rEADME", true},  // at the very start
        {"ÉCOLE.txt", "école", true},     {"Привет.doc", "привет", true},
        {"光盘工具", "工具", true},       {"naïve", "NAÏVE", true},
        {"café", "cafe", false},          {"", "a", false},
        {"anything", "", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(core::ContainsIgnoringCase(c.text, c.keyword), c.found)
            << c.text << " / " << c.keyword;
}

// A listing far larger than one read, the keyword across every seam.
TEST(CDSearch, FindsTheKeywordWhereverItLiesInALongListing) {
    TempDir dir;
    // The keyword is placed at 256 KiB - 3 - shift bytes, so the six shifts move it across and
    // around a 256 KiB boundary.
    const std::string filler(256 * 1024 - 3, 'x');
    for (const std::size_t shift : {0u, 1u, 2u, 3u, 5u, 8u}) {
        // Each keyword is written in its uppercase form and searched in lowercase. The second one
        // is multibyte, so the case folding must work across a seam as well.
        for (const char* keyword : {"needle", "\xC3\xA9t\xC3\xA9"}) {
            const std::string upper =
                std::string(keyword) == "needle" ? "NEEDLE" : "\xC3\x89T\xC3\x89";
            dir.write("CDCollects/Big.cdr", filler.substr(shift) + upper + filler + "\r\n");
            EXPECT_EQ(core::SearchCDCollects(dir.folder() + "CDCollects", keyword).size(), 1u)
                << shift << " " << keyword;
            // A longer keyword must not match the text that holds only its prefix.
            EXPECT_TRUE(core::SearchCDCollects(dir.folder() + "CDCollects", "needles").empty());
        }
    }
}

TEST(CDSearch, ReportsEachListingThatHoldsTheKeyword) {
    TempDir dir;
    dir.write("CDCollects/Games.cdr", "Doom\r\n\tDOOM.EXE\r\n");
    dir.write("CDCollects/Tools.cdr", "zip\r\n\tdoomsday.txt\r\n");
    dir.write("CDCollects/Music.cdr", "song.mp3\r\n");
    dir.write("CDCollects/A.cdr.cdr", "doom2\r\n");
    dir.write("CDCollects/B.CDR", "Doom3\r\n");
    dir.write("CDCollects/index.dat", "Games\r\ndoom\r\n");
    dir.write("CDCollects/folder.cdr/x", "doom");
    auto found = core::SearchCDCollects(dir.folder() + "CDCollects", "dOOm");
    std::sort(found.begin(), found.end());
    // Only regular files whose name ends in .cdr, in any letter case, are searched. "A.cdr.cdr" is
    // reported as "A", "B.CDR" keeps its full name, and index.dat and the folder named folder.cdr
    // are ignored.
    EXPECT_EQ(found, (std::vector<std::string>{"A", "B.CDR", "Games", "Tools"}));
    EXPECT_TRUE(core::SearchCDCollects(dir.folder() + "CDCollects", "nothing").empty());
}

TEST(CDSearch, AListingThatIsNoUtf8StopsASearchBeyondAscii) {
    TempDir dir;
    dir.write("CDCollects/Good.cdr", "caf\xC3\xA9\r\n");
    dir.write("CDCollects/Bad.cdr", "Caf\xE9\r\n");
    // ASCII keywords match the bytes as they are.
    auto found = core::SearchCDCollects(dir.folder() + "CDCollects", "CAF");
    std::sort(found.begin(), found.end());
    // An ASCII keyword matches the raw bytes, so even the listing that is not UTF-8 is found.
    EXPECT_EQ(found, (std::vector<std::string>{"Bad", "Good"}));
    try {
        // A keyword beyond ASCII needs valid UTF-8 in every listing, so it must raise
        // CDListingError naming the bad file. Any other exception type escapes and fails the test.
        core::SearchCDCollects(dir.folder() + "CDCollects", "\xC3\x89");
        ADD_FAILURE() << "no error";
    } catch (const core::CDListingError& e) {
        EXPECT_NE(std::string(e.what()).find("Bad.cdr"), std::string::npos) << e.what();
    }
    const struct {
        std::string text;
        bool valid;
    } cases[] = {
        {"plain ascii text here", true},
        {"\xE5\x85\x89\xE7\x9B\x98", true},
        {"\xC0\xAF", false},
        {"\xED\xA0\x80", false},
        {"\xF4\x90\x80\x80", false},
        {"\xE5\x85", false},
        {"\x80", false},
        {"\xF0\x9F\x98\x80", true},
    };
    for (const auto& c : cases) EXPECT_EQ(core::IsValidUtf8(c.text), c.valid) << c.text;
}

TEST(CDSearchPage, TheTemplateTheResultLinesAndTheEnd) {
    const std::string top = "<html>\n<body>\r\n";
    // The template's bare "\n" becomes "\r\n". With no results, the not-found text replaces the
    // heading.
    EXPECT_EQ(core::CDSearchPage(top, {}, "Results", "Nothing found."),
              "<html>\r\n<body>\r\nNothing found.\r\n</body></html>\r\n");
    // Each result line ends with "<BR>\r\n", and the lines are joined by a further "\r\n". The
    // last line is followed straight by the closing tags.
    EXPECT_EQ(core::CDSearchPage(top, {"One", "Two"}, "Results", "Nothing found."),
              "<html>\r\n<body>\r\n<P ALIGN=CENTER>Results</P>\r\n"
              "Found in CD :-->[<font color=Red>One</font>]<BR>\r\n\r\n"
              "Found in CD :-->[<font color=Red>Two</font>]<BR>\r\n</body></html>\r\n");
    // A disc name is shown as text, never run as markup.
    const std::string page =
        core::CDSearchPage(top, {"<script>alert(1)</script> & \"x\""}, "R", "N");
    // &, <, > and the double quote are all escaped inside the red font tag.
    EXPECT_NE(page.find("[<font color=Red>&lt;script&gt;alert(1)&lt;/script&gt; &amp; "
                        "&quot;x&quot;</font>]"),
              std::string::npos)
        << page;
    EXPECT_EQ(page.find("<script>"), std::string::npos);
}

// A folder posing as a mounted disc, one labelled drive, one empty drive.
TEST(CDDrives, MountPointsInOrderWithTheirCaptions) {
    TempDir dir;
    // The fake system holds two CD block devices, with device numbers 11:0 and 11:1. The mountinfo
    // text mounts only 11:0, at the disc folder.
    dir.write("sys/block/sr0/dev", "11:0\n");
    dir.write("sys/block/sr1/dev", "11:1\n");
    const std::string device = dir.write("dev/sr0", "");
    fs::create_directories(dir.path() / "by-label");
    fs::create_symlink(device, dir.path() / "by-label" / "MYDISC");
    const std::string disc = dir.folder() + "media/disc";
    fs::create_directories(disc);
    dir.write("mountinfo",
              "22 1 8:1 / / rw - ext4 /dev/sda1 rw\n"
              "51 22 11:0 / " +
                  disc + " ro - iso9660 " + device + " ro\n");
    platform::SetVolumeSystemRoots(dir.path() / "mountinfo", dir.path() / "sys/block",
                                   dir.path() / "by-label");
    const auto drives = core::ListCDDrives();
    // The fake roots are cleared right after the call, so later tests read the real system again.
    platform::SetVolumeSystemRoots({}, {}, {});
    // The unmounted drive is listed by its device path, and the mounted one by its mount point.
    EXPECT_EQ(drives, (std::vector<std::string>{"/dev/sr1", disc}));

    // A caption is the path in brackets with inner spaces, then two spaces and the label in
    // parentheses.
    EXPECT_EQ(core::CDDriveCaption("/media/cdrom", "MYDISC"), "[ /media/cdrom ]  (MYDISC)");
    // A blank label drops the parentheses and leaves a single trailing space.
    EXPECT_EQ(core::CDDriveCaption("/dev/sr1", " "), "[ /dev/sr1 ] ");
}

}  // namespace
