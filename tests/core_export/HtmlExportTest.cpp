/*
 * Tests the HTML export from several angles: the text helpers for line ends, the template tag,
 * ExportSet positions and quotes in links; the table built for one soft page, with its row order
 * and link addresses; whole-site exports of a small catalogue through the HtmlExportSite fixture;
 * and CopySiteFile. The fixture builds an app folder holding a language file, a template and the
 * site files, then loads a catalogue into `types`. run() wraps all of these in an
 * HtmlExportContext and calls ExportToHtml into out/. Expected text is built from line vectors
 * that crlf() ends with CRLF, so each check compares the exact bytes of the export. Several tests
 * limit the file size or block the target folder to see which files are left after a failure.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/HtmlExport.h"
#include "core/QorIniAccess.h"
#include "core/SoftTreeNode.h"
#include "core/VostrelResource.h"
#include "platform/Error.h"
#include "support/CatalogueFixture.h"
#include "support/FileSizeLimit.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using catalogue_test::makeCatalogue;
using catalogue_test::OpenCatalogue;
using catalogue_test::runSql;
using testing::ElementsAre;
using testing::HasSubstr;
using testing_support::TempDir;

// Puts "\r\n" after every line, the last one included, so {"a","b"} gives "a\r\nb\r\n" and an
// empty vector gives "". This matches the export, where every written line ends in CRLF.
std::string crlf(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& line : lines) out += line + "\r\n";
    return out;
}

// ---------------------------------------------------------------------------
// Text routines

struct LineEndCase {
    const char* in;
    const char* out;
};

// Each lone LF, lone CR or CRLF pair counts as one line end, so "\n\r" is two ends. Text that does
// not end in a line end gets one, but "" stays empty. For example, "a\r\r\nb" is a, then CR, then
// CRLF, then b with no end, which gives "a\r\n\r\nb\r\n".
TEST(HtmlExportText, EveryLineEndBecomesCrLfAndTheLastLineGetsOne) {
    const LineEndCase cases[] = {
        {"", ""},
        {"a", "a\r\n"},
        {"a\n", "a\r\n"},
        {"a\r", "a\r\n"},
        {"a\r\n", "a\r\n"},
        {"a\n\r", "a\r\n\r\n"},  // LF then CR: two line ends
        {"a\r\r\nb", "a\r\n\r\nb\r\n"},
        {"\n\n", "\r\n\r\n"},
        {"x\ny\rz\r\nw", "x\r\ny\r\nz\r\nw\r\n"},
    };
    for (const auto& c : cases) {
        // PrintToString quotes and escapes the input, so a failing case shows its CR and LF
        // characters.
        EXPECT_EQ(core::NormalizeLineEnds(c.in), c.out)
            << "input: " << testing::PrintToString(c.in);
    }
}

struct TagCase {
    const char* text;
    const char* expected;
};

// ReplaceTemplateTag finds "<Quillory>" in any letter case and replaces every copy. Only that
// exact form counts: a shorter word, a missing ">" or a space before ">" leave the text as it is.
// In "<<Quillory>>" the outer brackets stay.
TEST(HtmlExportText, TheTagIsReplacedInAnyLetterCaseEveryTime) {
    const TagCase cases[] = {
        {"no tag here", "no tag here"}, {"<Quillory>", "[X]"},
        {"a<quillory>b", "a[X]b"},      {"<QUILLORY><qUiLlOrY>", "[X][X]"},
        {"<<Quillory>>", "<[X]>"},      {"<Quillor>", "<Quillor>"},
        {"<Quillory", "<Quillory"},     {"<Quillory >", "<Quillory >"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(core::ReplaceTemplateTag(c.text, "[X]"), c.expected) << c.text;
    }
    // The dialog's check counts letter case.
    EXPECT_TRUE(core::HasTemplateTag("x <Quillory> y"));
    // HasTemplateTag misses the lowercase tag here, although ReplaceTemplateTag would still
    // replace it in a page.
    EXPECT_FALSE(core::HasTemplateTag("x <quillory> y"));
}

TEST(HtmlExportText, ExportSetPositionsAndShortValues) {
    using core::ExportRow;
    // `all` is in ExportSet order: position 1 is Systems, then Size, Address, HomePage, Download
    // and Author. This is not the order the rows appear in the table (see
    // RowsFollowTheirOwnOrderAndTheExportSet).
    const ExportRow all[] = {ExportRow::Systems,  ExportRow::Size,     ExportRow::Address,
                             ExportRow::HomePage, ExportRow::Download, ExportRow::Author};
    struct Case {
        const char* value;
        const char* shown;  // one character per row of `all`
    } cases[] = {
        {"111111", "111111"}, {"000000", "000000"},  {"100000", "100000"}, {"000001", "000001"},
        {"010101", "010101"}, {"1", "100000"},       {"11", "110000"},     {"", "000000"},
        {"2x1 11", "001011"}, {"1111111", "111111"},
    };
    // A position is shown only when its character is '1'. Any other character ('0', '2', 'x', a
    // space) hides it, missing trailing positions are hidden, and characters past the sixth are
    // ignored. For example, "2x1 11" shows positions 3, 5 and 6, which gives "001011".
    for (const auto& c : cases) {
        for (std::size_t i = 0; i < 6; ++i) {
            EXPECT_EQ(core::ExportRowShown(c.value, all[i]), c.shown[i] == '1')
                << "ExportSet \"" << c.value << "\" position " << i + 1;
        }
    }
}

TEST(HtmlExportText, DoubleQuotesInAnAddressArePercentEncodedOnly) {
    // Only '"' becomes %22. The characters <, >, ', & and non-ASCII bytes pass through unchanged.
    EXPECT_EQ(core::EncodeHrefQuotes("http://a/?q=\"x\"&y=<z>'"), "http://a/?q=%22x%22&y=<z>'");
    EXPECT_EQ(core::EncodeHrefQuotes(""), "");
    EXPECT_EQ(core::EncodeHrefQuotes("/home/u/软件 1.zip"), "/home/u/软件 1.zip");
}

// ---------------------------------------------------------------------------
// The soft page's table

core::SoftPageLabels shortLabels() {
    // Short label texts keep the expected table lines below readable.
    core::SoftPageLabels l;
    l.Name = "N:";
    l.Version = "V:";
    l.Systems = "S:";
    l.Author = "A:";
    l.Size = "Z:";
    l.Intro = "I:";
    l.HomePage = "H:";
    l.Download = "D:";
    // ClickDown is the link text of the download row, and Open (below) is the link text of the
    // address row.
    l.ClickDown = "get";
    l.Address = "L:";
    l.Open = "open";
    return l;
}

core::SoftPageRow sampleRow() {
    // The name holds &, < and > to show that it is escaped, and a size of 1234 is printed as
    // "1234K".
    core::SoftPageRow r;
    r.SoftName = "Zip & <Co>";
    r.SoftVersion = "2.1";
    r.SoftOS = "Linux";
    r.SoftAuthor = "Ann";
    r.SoftSize = 1234;
    r.SoftIntro = "One";
    r.SoftHomePage = "http://zip.example/";
    r.SoftDownLoad = "http://zip.example/get";
    r.SoftAddress = "/nowhere/zip.tar";
    return r;
}

// Each constant is the exact block of lines for one table row. A case builds its expected page by
// listing the blocks in table order.
const std::vector<std::string> kStart = {
    "<TABLE WIDTH=100% ALIGN=CENTER BORDER=0 cellspacing=\"3\" cellpadding=\"2\">"};
// The name shows as text.
const std::vector<std::string> kName = {" <TR>", "  <TD WIDTH=100>N:</TD>",
                                        "  <TD>Zip &amp; &lt;Co&gt;</TD>", " </TR>"};
const std::vector<std::string> kVersion = {" <TR>", "  <TD>V:</TD>", "  <TD>2.1</TD>", " </TR>"};
const std::vector<std::string> kSystems = {" <TR>", "  <TD>S:</TD>", "  <TD>Linux</TD>", " </TR>",
                                           " <TR>"};
// The author cell has a space after the value, which the ExportSet settings test relies on when it
// searches for "Ann ".
const std::vector<std::string> kAuthor = {" <TR>", "  <TD>A:</TD>", "  <TD>Ann </TD>", " </TR>"};
const std::vector<std::string> kSize = {" <TR>", "  <TD>Z:</TD>", "  <TD>1234K</TD>", " </TR>"};
// Only the introduction's label cell is aligned to the top.
const std::vector<std::string> kIntro = {" <TR>", "  <TD  valign=\"top\">I:</TD>", "  <TD>One</TD>",
                                         " </TR>"};
// The home page row shows the address itself as the link text, while the download and address rows
// use the ClickDown and Open labels.
const std::vector<std::string> kHome = {
    " <TR>", "  <TD>H:</TD>", "  <TD><A HREF=\"http://zip.example/\">http://zip.example/</A></TD>",
    " </TR>"};
const std::vector<std::string> kDownload = {
    " <TR>", "  <TD>D:</TD>", "  <TD><A HREF=\"http://zip.example/get\">get</A></TD>", " </TR>"};
const std::vector<std::string> kAddress = {
    " <TR>", "  <TD>L:</TD>", "  <TD><A HREF=\"/nowhere/zip.tar\">open</A></TD>", " </TR>"};
const std::vector<std::string> kEnd = {"</TABLE>"};

// Concatenates the chosen blocks in the given order and ends every line with CRLF. Passing
// pointers keeps the constant vectors from being copied into the initializer list.
std::string blocks(std::initializer_list<const std::vector<std::string>*> parts) {
    std::vector<std::string> lines;
    for (const auto* part : parts) lines.insert(lines.end(), part->begin(), part->end());
    return crlf(lines);
}

// The table order is fixed: Name, Version, Systems, Author, Size, Intro, HomePage, Download,
// Address. Name, Version and Intro always appear. For example, "000001" turns on Author (position
// 6), which is placed between Version and Intro. "x1y1z1" turns on positions 2, 4 and 6 (Size,
// HomePage, Author), so Author, Size, Intro and HomePage appear in that order.
TEST(HtmlExportPage, RowsFollowTheirOwnOrderAndTheExportSet) {
    struct Case {
        const char* exportSet;
        std::string expected;
    };
    const Case cases[] = {
        {"111111", blocks({&kStart, &kName, &kVersion, &kSystems, &kAuthor, &kSize, &kIntro, &kHome,
                           &kDownload, &kAddress, &kEnd})},
        {"000000", blocks({&kStart, &kName, &kVersion, &kIntro, &kEnd})},
        {"100000", blocks({&kStart, &kName, &kVersion, &kSystems, &kIntro, &kEnd})},
        {"1", blocks({&kStart, &kName, &kVersion, &kSystems, &kIntro, &kEnd})},
        {"", blocks({&kStart, &kName, &kVersion, &kIntro, &kEnd})},
        {"010000", blocks({&kStart, &kName, &kVersion, &kSize, &kIntro, &kEnd})},
        {"001000", blocks({&kStart, &kName, &kVersion, &kIntro, &kAddress, &kEnd})},
        {"000100", blocks({&kStart, &kName, &kVersion, &kIntro, &kHome, &kEnd})},
        {"000010", blocks({&kStart, &kName, &kVersion, &kIntro, &kDownload, &kEnd})},
        {"000001", blocks({&kStart, &kName, &kVersion, &kAuthor, &kIntro, &kEnd})},
        {"x1y1z1", blocks({&kStart, &kName, &kVersion, &kAuthor, &kSize, &kIntro, &kHome, &kEnd})},
    };
    for (const auto& c : cases) {
        // The target "/out/" does not hold "/nowhere/zip.tar", so the address row keeps the full
        // path.
        EXPECT_EQ(core::SoftPageTable(sampleRow(), c.exportSet, shortLabels(), "/out/"), c.expected)
            << "ExportSet \"" << c.exportSet << "\"";
    }
}

TEST(HtmlExportPage, LinksEncodeQuotesAndAddressesFollowTheRelativePathRule) {
    TempDir dir;
    const std::string target = dir.folder() + "Site/";
    // Only files/tool.zip exists under the target, so the existence check decides which addresses
    // become relative.
    dir.write("Site/files/tool.zip", "zip");

    struct Case {
        std::string address;
        std::string href;
    };
    // The folder marker is matched with its letter case: every "{Dir}" is removed, but "{dir}"
    // stays and its braces are percent-encoded, as are spaces, quotes and "#".
    const Case cases[] = {
        // Inside the target folder and existing: relative.
        {target + "files/tool.zip", "files/tool.zip"},
        // Same folder in other letter case: the rule wants the same case.
        {dir.folder() + "site/files/tool.zip", dir.folder() + "site/files/tool.zip"},
        // Missing file: full path.
        {target + "files/gone.zip", target + "files/gone.zip"},
        // A folder soft never passes the existence test; the marker goes.
        {target + "files{Dir}", target + "files"},
        {"/data/My{Dir}{Dir}", "/data/My"},
        {"/data/{dir}", "/data/%7Bdir%7D"},
        {"/data/say \"hi\".txt", "/data/say%20%22hi%22.txt"},
        // A relative link is an address too.
        {target + "files/tool.zip#x", target + "files/tool.zip%23x"},
    };
    for (const auto& c : cases) {
        core::SoftPageRow row = sampleRow();
        row.SoftAddress = c.address;
        // ExportSet "001000" turns on only position 3, the address row, among the optional rows.
        const std::string table = core::SoftPageTable(row, "001000", shortLabels(), target);
        EXPECT_THAT(table, HasSubstr("  <TD><A HREF=\"" + c.href + "\">open</A></TD>\r\n"))
            << c.address;
    }

    core::SoftPageRow row = sampleRow();
    row.SoftHomePage = "http://a/?q=\"x\"";
    row.SoftDownLoad = "ftp://b/\"f\"";
    // "000110" turns on the HomePage and Download rows.
    const std::string table = core::SoftPageTable(row, "000110", shortLabels(), target);
    // The shown home page text keeps its quotes; only the attribute is encoded.
    EXPECT_THAT(table, HasSubstr("<A HREF=\"http://a/?q=%22x%22\">http://a/?q=\"x\"</A>"));
    EXPECT_THAT(table, HasSubstr("<A HREF=\"ftp://b/%22f%22\">get</A>"));
}

// The files are created inside the target folder, so the href is relative and percent-encoded.
// Space, #, ?, %, CR, LF, <, >, ", &, backslash and non-ASCII bytes are encoded, while characters
// such as ' ~ ! $ ( ) * + , ; = @ stay. A colon in the first segment gets "./" in front so the
// path cannot read as a scheme, but a colon in a later segment does not. A path that starts with
// two or more slashes keeps only one. The folder marker leaves its trailing slash, and an empty
// address gives an empty href.
TEST(HtmlExportPage, TheOpenLinkIsTheAddressOfTheFileWhateverItsName) {
    TempDir dir;
    const std::string target = dir.folder() + "Site/";
    struct Case {
        std::string file;  // created in the target folder when the address is relative
        std::string address;
        std::string href;
    };
    const Case cases[] = {
        // A relative address that would read as a scheme keeps to the file.
        {"javascript:alert(document.cookie)", "", "./javascript:alert(document.cookie)"},
        {"a:b/c.txt", "", "./a:b/c.txt"},
        {"ab/c:d.txt", "", "ab/c:d.txt"},
        {"x#frag.txt", "", "x%23frag.txt"},
        {"a b?c%d.txt", "", "a%20b%3Fc%25d.txt"},
        {"two\nlines\r.txt", "", "two%0Alines%0D.txt"},
        {"软件.zip", "", "%E8%BD%AF%E4%BB%B6.zip"},
        {"q\"<t>'&amp;.txt", "", "q%22%3Ct%3E'%26amp;.txt"},
        {"back\\slash.txt", "", "back%5Cslash.txt"},
        {"ok-._~!$()*+,;=@.txt", "", "ok-._~!$()*+,;=@.txt"},
        // Absolute addresses: outside the folder, or missing.
        {"", "/opt/tools/setup.sh", "/opt/tools/setup.sh"},
        {"", "/opt/javascript:x #1?.sh", "/opt/javascript:x%20%231%3F.sh"},
        {"", "//evil.example/x.zip", "/evil.example/x.zip"},
        {"", "///", "/"},
        {"", target + "gone #2.zip", target + "gone%20%232.zip"},
        // A folder soft: its folder's path without the marker.
        {"", "/opt/My Games/{Dir}", "/opt/My%20Games/"},
        {"", "/opt/50%/{Dir}", "/opt/50%25/"},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        core::SoftPageRow row = sampleRow();
        row.SoftAddress = c.address;
        // For a relative case the file is written first and the address becomes its full path
        // under the target, so the existence check passes.
        if (!c.file.empty()) {
            dir.write("Site/" + c.file, "x");
            row.SoftAddress = target + c.file;
        }
        const std::string table = core::SoftPageTable(row, "001000", shortLabels(), target);
        EXPECT_THAT(table, HasSubstr("  <TD><A HREF=\"" + c.href + "\">open</A></TD>\r\n"))
            << row.SoftAddress;
    }
}

// ---------------------------------------------------------------------------
// Whole exports on a small catalogue

// Tools (1) holds Zip (2); Games (3) and Toys (4) are top-level; Empty (5)
// is a child of Games with no softs. Softs: Beta and Alpha in Zip, Chess in
// Games, Hammer in Tools.
const char* kCatalogue =
    "INSERT INTO SoftType (TypeName, TypeIntro, FatherID) VALUES ('Tools', 't', 0);\n"
    "INSERT INTO SoftType (TypeName, TypeIntro, FatherID) VALUES ('Zip', 'z', 1);\n"
    "INSERT INTO SoftType (TypeName, TypeIntro, FatherID) VALUES ('Games', 'g', 0);\n"
    "INSERT INTO SoftType (TypeName, TypeIntro, FatherID) VALUES ('Toys', 'y', 0);\n"
    "INSERT INTO SoftType (TypeName, TypeIntro, FatherID) VALUES ('Empty', 'e', 3);\n"
    "INSERT INTO SoftDetail (SoftName, SoftChildID, SoftIntro, SoftSize, SoftVersion) "
    "VALUES ('Beta', 2, 'b', 10, '1');\n"
    "INSERT INTO SoftDetail (SoftName, SoftChildID, SoftIntro, SoftSize, SoftVersion) "
    "VALUES ('Alpha', 2, 'a', 20, '2');\n"
    "INSERT INTO SoftDetail (SoftName, SoftChildID, SoftIntro, SoftSize, SoftVersion) "
    "VALUES ('Chess', 3, 'c', 30, '3');\n"
    "INSERT INTO SoftDetail (SoftName, SoftChildID, SoftIntro, SoftSize, SoftVersion) "
    "VALUES ('Hammer', 1, 'h', 40, '4');\n";

// Gives the three lines that open a type on the menu: the folder DIV with its icon and name, its
// close, and an open "Sub" DIV for the children. The caller adds the matching "  </DIV>". `cls` is
// topFolder for a top-level entry and subFolder for an entry below.
std::vector<std::string> folderEntry(const char* cls, int id, const char* name) {
    return {std::string("<DIV class=") + cls + " id=ID" + std::to_string(id) +
                "><IMG class=icon height=16 src=\"foldericon.gif\" width=16>" + name,
            "</DIV>", "  <DIV class=sub id=ID" + std::to_string(id) + "Sub>"};
}

// Links a soft to its soft<id>.htm page in the 'right' frame, with the name on a line of its own.
std::vector<std::string> softEntry(int id, const char* name) {
    return {"<DIV class=subItem><IMG class=icon height=16 src=\"fileicon.gif\" width=16>",
            "<a href='soft" + std::to_string(id) + ".htm' target='right'>", name, "</a></DIV>"};
}

std::vector<std::string> join(std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> out;
    for (const auto& part : parts) out.insert(out.end(), part.begin(), part.end());
    return out;
}

// kBlockHead and kBlockTail wrap the menu entries in left.htm. The tail starts with an empty line
// and ends with the two scroll buttons.
const std::vector<std::string> kBlockHead = {
    " <DIV class=outer style=\"MARGIN: 10px; WIDTH: 180px\">",
    " <DIV class=inner style=\"WIDTH: 180px\">", " <DIV class=favMenu id=aMenu>"};
const std::vector<std::string> kBlockTail = {"", "</DIV></DIV></DIV>",
                                             "<DIV class=scrollButton id=aMenuUp>5</DIV>",
                                             "<DIV class=scrollButton id=aMenuDown>6</DIV>"};

class HtmlExportSite : public ::testing::Test {
protected:
    void SetUp() override {
        // Default=English selects English.ini, whose labels are the same short texts as
        // shortLabels().
        dir.write("app/Language/language.ini", "[Languages]\r\nDefault=English\r\n");
        dir.write("app/Language/English.ini",
                  "[Labels]\r\nLbl_SoftName=N:\r\nLbl_SoftVersion=V:\r\nLbl_SoftOS=S:\r\n"
                  "Lbl_SoftAuthor=A:\r\nLbl_SoftSize=Z:\r\nLbl_Intro=I:\r\n"
                  "Lbl_SoftHomePage=H:\r\nLbl_SoftDownLoad=D:\r\nLbl_ClickDown=get\r\n"
                  "Lbl_SoftAddress=L:\r\nLbl_Softopen=open\r\n");
        // With this template a soft page is "<p>\r\n", then the table, then "\r\n</p>\r\n": the
        // table's final CRLF, then the tag's own line break, then "</p>" with its line end.
        dir.write("app/htmlresources/template_Export.htm", "<p>\n<Quillory>\n</p>");
        // Each site file holds "first <name>", so later checks can tell whether an export copied
        // over an existing file or kept it.
        for (const auto name : core::kSiteFiles)
            dir.write("app/htmlresources/" + std::string(name), "first " + std::string(name));
        fs::create_directories(out());
    }

    std::string app() const { return dir.folder() + "app/"; }
    std::string out() const { return dir.folder() + "out/"; }

    // The catalogue must be loaded before run(), because run() reads db and the type tree filled
    // here.
    void catalogue(const std::string& inserts) {
        db.emplace(makeCatalogue(dir, inserts));
        core::LoadSoftTypes(types, db->data);
    }
    // A catalogue with the columns allowing NULL and no size trigger, as a
    // file made by other tools may be.
    void looseCatalogue(const std::string& inserts) {
        // SoftSize has no declared type and nothing is NOT NULL, so rows can hold text such as
        // 'many' as a size, or leave columns empty.
        const std::string path = dir.folder() + "loose.mdb";
        runSql(path,
               "CREATE TABLE SoftType (TypeID INTEGER PRIMARY KEY AUTOINCREMENT, TypeName TEXT, "
               "TypeIntro TEXT, FatherID INTEGER);\n"
               "CREATE TABLE SoftDetail (SoftID INTEGER PRIMARY KEY AUTOINCREMENT, SoftName TEXT, "
               "SoftChildID INTEGER, SoftIntro TEXT, SoftSize, SoftAddress TEXT, SoftVersion "
               "TEXT, SoftOS TEXT, SoftAuthor TEXT, SoftHomePage TEXT, SoftDownLoad TEXT);\n" +
                   inserts);
        db.emplace(path);
        core::LoadSoftTypes(types, db->data);
    }

    // fatherId 0 exports the whole catalogue. Any other id exports only the branch below that
    // type. The callback records each progress message in order.
    void run(std::int32_t fatherId = 0) {
        core::HtmlExportContext ctx{
            db->data, types, settings,
            resource, app(), [this](const std::string& text) { progress.push_back(text); }};
        // out() ends in "/" and page names are appended to it, as the error text
        // "blocked/soft3.htm" shows.
        core::ExportToHtml(ctx, fatherId, out());
    }

    std::string page(const std::string& name) const { return dir.read("out/" + name); }
    bool has(const std::string& name) const { return fs::exists(out() + name); }
    std::vector<std::string> outFiles() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(out())) names.push_back(e.path().filename());
        // Sorted, so ElementsAre checks do not depend on the order the folder is listed in.
        std::sort(names.begin(), names.end());
        return names;
    }

    TempDir dir;
    // Optional so each test can choose the catalogue kind after the fixture is built. emplace
    // replaces any earlier catalogue.
    std::optional<OpenCatalogue> db;
    core::TSoftTypeNode types;
    core::TQorIniAccess settings{dir.folder() + "app/vostrel.ini"};
    core::TVostrelResource resource{dir.folder() + "app/"};
    std::vector<std::string> progress;
};

// Softs inside a type are listed by name, not by id: Alpha (SoftID 2) comes before Beta (1). Empty
// gets a folder with an empty Sub DIV even though it holds nothing.
TEST_F(HtmlExportSite, WholeCatalogueMenuPagesAndWritingOrder) {
    catalogue(kCatalogue);
    run();

    // Siblings from the highest TypeID down; child types before own softs.
    const std::vector<std::string> menu = join({
        folderEntry("topFolder", 4, "Toys"),
        {""},
        {"  </DIV>"},
        folderEntry("topFolder", 3, "Games"),
        folderEntry("subFolder", 5, "Empty"),
        {""},
        {"  </DIV>"},
        {""},
        softEntry(3, "Chess"),
        {"  </DIV>"},
        folderEntry("topFolder", 1, "Tools"),
        folderEntry("subFolder", 2, "Zip"),
        {""},
        softEntry(2, "Alpha"),
        softEntry(1, "Beta"),
        {"  </DIV>"},
        {""},
        softEntry(4, "Hammer"),
        {"  </DIV>"},
    });
    // The menu block replaces the template's tag. The "" before "</p>" comes from the template's
    // line break after the tag, which follows the block's own final CRLF.
    EXPECT_EQ(page("left.htm"), crlf(join({{"<p>"}, kBlockHead, menu, kBlockTail, {"", "</p>"}})));

    // Each soft page is the template around its table.
    const std::string chess = page("soft3.htm");
    EXPECT_EQ(chess.substr(0, 5), "<p>\r\n");
    EXPECT_THAT(chess, HasSubstr("\r\n  <TD>Chess</TD>\r\n"));
    EXPECT_THAT(chess, HasSubstr("  <TD>30K</TD>\r\n"));
    // The 18 characters are "</TABLE>" (8), CRLF, CRLF, "</p>" (4) and CRLF.
    EXPECT_EQ(chess.substr(chess.size() - 18), "</TABLE>\r\n\r\n</p>\r\n");

    // The pages of a type's descendants come before its own.
    EXPECT_THAT(progress, ElementsAre("Processing Soft:Chess......", "Chess",
                                      "Processing Soft:Alpha......", "Processing Soft:Beta......",
                                      "Alpha", "Beta", "Processing Soft:Hammer......", "Hammer"));
    // The site files in out/ are copies of the files in htmlresources.
    for (const auto name : core::kSiteFiles)
        EXPECT_EQ(page(std::string(name)), "first " + std::string(name));
    // The catalogue connection is closed once the export ends.
    EXPECT_FALSE(db->data.Active());
}

TEST_F(HtmlExportSite, BranchExportLeavesOutTheTypeItselfAndItsOwnSofts) {
    catalogue(kCatalogue);
    // Tools (1) is the branch root: Zip becomes a subFolder, and Tools' own soft Hammer (soft4)
    // gets no page.
    run(1);
    const std::vector<std::string> menu = join({
        folderEntry("subFolder", 2, "Zip"),
        {""},
        softEntry(2, "Alpha"),
        softEntry(1, "Beta"),
        {"  </DIV>"},
    });
    EXPECT_EQ(page("left.htm"), crlf(join({{"<p>"}, kBlockHead, menu, kBlockTail, {"", "</p>"}})));
    EXPECT_THAT(outFiles(),
                ElementsAre("fav2.css", "fav2.js", "fileicon.gif", "foldericon.gif", "index.htm",
                            "left.htm", "right.htm", "soft1.htm", "soft2.htm"));
    EXPECT_THAT(page("left.htm"), testing::Not(HasSubstr("topFolder")));
}

TEST_F(HtmlExportSite, BranchWithoutChildTypesGivesAnEmptyMenu) {
    catalogue(kCatalogue);
    // Zip has no child types, so not even its own softs Alpha and Beta appear. The menu is the
    // empty block, yet index.htm is still written.
    run(2);
    EXPECT_EQ(page("left.htm"), crlf(join({{"<p>"}, kBlockHead, kBlockTail, {"", "</p>"}})));
    EXPECT_TRUE(has("index.htm"));
    EXPECT_FALSE(has("soft1.htm"));
}

// A second run rewrites left.htm and the soft pages but keeps site files already in the target.
// soft99.htm, which no soft maps to, is left alone.
TEST_F(HtmlExportSite, SecondExportReplacesPagesButKeepsSiteFiles) {
    catalogue(kCatalogue);
    run();
    for (const auto name : core::kSiteFiles)
        dir.write("app/htmlresources/" + std::string(name), "newer");
    dir.write("out/left.htm", "stale");
    dir.write("out/soft3.htm", "stale");
    dir.write("out/soft99.htm", "deleted soft");
    run();
    EXPECT_THAT(page("left.htm"), HasSubstr("favMenu"));
    EXPECT_THAT(page("soft3.htm"), HasSubstr("Chess"));
    EXPECT_EQ(page("soft99.htm"), "deleted soft");
    for (const auto name : core::kSiteFiles)
        EXPECT_EQ(page(std::string(name)), "first " + std::string(name));
}

// With no setting, with "Default" or with a path that does not exist, the built-in template is
// used. An own template has every tag replaced in any letter case (two tables here), and its lone
// CR becomes CRLF. A template with no tag is written out as it is after line ends are normalized,
// for the soft page and for left.htm alike.
TEST_F(HtmlExportSite, TemplateChoiceAndTagForms) {
    catalogue(
        "INSERT INTO SoftType (TypeName, FatherID) VALUES ('T', 0);\n"
        "INSERT INTO SoftDetail (SoftName, SoftChildID) VALUES ('S', 1);\n");
    struct Case {
        const char* setting;      // "HtmlTemplate"; nullptr: none stored
        const char* ownTemplate;  // written as own.htm when not nullptr
        int tagsInPage;           // tables on the soft page
        const char* pageStart;
    };
    const Case cases[] = {
        {nullptr, nullptr, 1, "<p>\r\n<TABLE"},
        {"Default", nullptr, 1, "<p>\r\n<TABLE"},
        {"/no/such/template.htm", nullptr, 1, "<p>\r\n<TABLE"},
        {"own", "A<quillory>B<QUILLORY>C\rD", 2, "A<TABLE"},
        {"own", "plain\npage", 0, "plain\r\npage\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setting ? c.setting : "(none)");
        fs::remove(app() + "vostrel.ini");
        if (c.ownTemplate) {
            // write returns the full path of the file, which is stored as the template setting.
            const std::string path = dir.write("own.htm", c.ownTemplate);
            settings.SetHtmlTemplate(path);
        } else if (c.setting) {
            settings.SetHtmlTemplate(c.setting);
        }
        run();
        const std::string soft = page("soft1.htm");
        // rfind with a start of 0 can only match at position 0, so this is a prefix test.
        EXPECT_EQ(soft.rfind(c.pageStart, 0), 0u) << soft;
        std::size_t tables = 0;
        // Each search starts one past the last hit, so every "<TABLE" is counted once.
        for (auto at = soft.find("<TABLE"); at != std::string::npos;
             at = soft.find("<TABLE", at + 1))
            ++tables;
        EXPECT_EQ(tables, static_cast<std::size_t>(c.tagsInPage));
        if (c.tagsInPage == 0) {
            EXPECT_EQ(page("left.htm"), "plain\r\npage\r\n");
        }
    }
}

TEST_F(HtmlExportSite, NamesShowAsTextIntroductionsAsWrittenAndLineBreaksBecomeCrLf) {
    // A name from a file name may hold markup: it shows as text on the menu
    // and the soft page, as do the version, systems and author. The
    // introduction is the user's own HTML and passes as it is.
    catalogue(
        "INSERT INTO SoftType (TypeName, FatherID) VALUES ('A & <B>' || char(10) || 'two', 0);\n"
        "INSERT INTO SoftDetail (SoftName, SoftChildID, SoftIntro, SoftVersion, SoftOS, "
        "SoftAuthor) VALUES ('<img src=x onerror=alert(1)>.txt', 1, "
        "'<b>line one</b>' || char(10) || 'line two' || char(13) || 'three', '1<2', "
        "'\"Linux\" & BSD', '<i>Ann</i>');\n");
    run();
    const std::string left = page("left.htm");
    EXPECT_THAT(left, HasSubstr("width=16>A &amp; &lt;B&gt;\r\ntwo\r\n"));
    EXPECT_THAT(left, HasSubstr("\r\n&lt;img src=x onerror=alert(1)&gt;.txt\r\n"));
    // The name appears only in escaped form on the menu, and in the same form on the soft page
    // below.
    EXPECT_THAT(left, testing::Not(HasSubstr("<img")));
    struct Cell {
        const char* field;
        const char* line;
    } cells[] = {
        {"name", "  <TD>&lt;img src=x onerror=alert(1)&gt;.txt</TD>\r\n"},
        {"version", "  <TD>1&lt;2</TD>\r\n"},
        {"systems", "  <TD>&quot;Linux&quot; &amp; BSD</TD>\r\n"},
        {"author", "  <TD>&lt;i&gt;Ann&lt;/i&gt; </TD>\r\n"},
        {"introduction", "  <TD><b>line one</b>\r\nline two\r\nthree</TD>\r\n"},
    };
    const std::string soft = page("soft1.htm");
    for (const Cell& cell : cells) EXPECT_THAT(soft, HasSubstr(cell.line)) << cell.field;
    EXPECT_THAT(soft, testing::Not(HasSubstr("<img")));
}

TEST_F(HtmlExportSite, ExportSetIsReadFromTheSettingsFile) {
    catalogue(
        "INSERT INTO SoftType (TypeName, FatherID) VALUES ('T', 0);\n"
        "INSERT INTO SoftDetail (SoftName, SoftChildID, SoftOS, SoftAuthor) "
        "VALUES ('S', 1, 'Linux', 'Ann');\n");
    struct Case {
        const char* value;
        bool systems, author, size;
    } cases[] = {
        {"111111", true, true, true},
        {"000000", false, false, false},
        {"1", true, false, false},  // short: missing positions are "0"
        {"000001", false, true, false},
    };
    for (const auto& c : cases) {
        // The ExportSet is stored before each run and read when the export starts, so each case
        // sees only its own value.
        settings.SetExportSet(c.value);
        run();
        const std::string soft = page("soft1.htm");
        EXPECT_EQ(soft.find("<TD>Linux</TD>") != std::string::npos, c.systems) << c.value;
        EXPECT_EQ(soft.find("<TD>Ann </TD>") != std::string::npos, c.author) << c.value;
        // Size is detected by the "K</TD>" ending of its cell.
        EXPECT_EQ(soft.find("K</TD>") != std::string::npos, c.size) << c.value;
    }
}

// A missing template and a template path that is a folder both throw FileError. Since out/ stays
// empty, the template is read before any page or site file is written.
TEST_F(HtmlExportSite, UnreadableTemplateFailsBeforeAnyFileIsWritten) {
    catalogue(kCatalogue);
    fs::remove(app() + "htmlresources/template_Export.htm");
    EXPECT_THROW(run(), platform::FileError);
    // A template that is a folder cannot be read either.
    fs::create_directories(app() + "htmlresources/template_Export.htm");
    EXPECT_THROW(run(), platform::FileError);
    EXPECT_TRUE(outFiles().empty());
}

TEST_F(HtmlExportSite, TargetThatRefusesFilesFailsAtTheFirstPage) {
    catalogue(kCatalogue);
    // A regular file takes the place of the target folder, so the first page write fails.
    dir.write("blocked", "a file, not a folder");
    core::HtmlExportContext ctx{db->data, types, settings, resource, app(), {}};
    try {
        core::ExportToHtml(ctx, 0, dir.folder() + "blocked/");
        FAIL() << "no error";
    } catch (const platform::FileError& e) {
        // soft3.htm (Chess) is the first page written, as in the whole-catalogue writing order.
        EXPECT_THAT(e.what(), HasSubstr("blocked/soft3.htm"));
    }
    // The catalogue is closed even when the export throws.
    EXPECT_FALSE(db->data.Active());
}

TEST_F(HtmlExportSite, FullDiskPartWayKeepsThePagesWrittenBefore) {
    // Writing soft1.htm (Beta, the fourth page) goes past the file size
    // limit, the stand-in for a disk that fills up.
    catalogue(std::string(kCatalogue) +
              "UPDATE SoftDetail SET SoftIntro = printf('%.*c', 200000, 'x') WHERE SoftID = 1;\n");
    try {
        // The limit object lives only inside the try block, so the checks after the catch run
        // outside its scope.
        const testing_support::FileSizeLimit limit(100000);
        run();
        FAIL() << "no error";
    } catch (const platform::FileError& e) {
        EXPECT_THAT(e.what(), HasSubstr("soft1.htm"));
        EXPECT_THAT(e.what(), HasSubstr("File too large"));
    }
    // The pages written before the failing one stay, and the failing soft1.htm is listed too.
    // left.htm and the site files are not written.
    EXPECT_THAT(outFiles(), ElementsAre("soft1.htm", "soft2.htm", "soft3.htm"));
    EXPECT_THAT(page("soft2.htm"), HasSubstr("Alpha"));
    EXPECT_FALSE(db->data.Active());
}

TEST_F(HtmlExportSite, MissingValuesFailAtTheirSoft) {
    struct Case {
        const char* exportSet;
        const char* failingColumn;  // nullptr: the export succeeds
    } cases[] = {
        {"111111", "SoftOS"},
        {"011111", "SoftSize"},
        {"001111", nullptr},  // neither the systems nor the size shown
    };
    // 'A first' (SoftID 1) is complete. 'B second' has no SoftOS and the text 'many' as its size,
    // and it is exported after 'A first' because softs go in name order.
    looseCatalogue(
        "INSERT INTO SoftType (TypeName, TypeIntro, FatherID) VALUES ('T', '', 0);\n"
        "INSERT INTO SoftDetail (SoftName, SoftChildID, SoftIntro, SoftSize, SoftVersion, "
        "SoftAddress, SoftAuthor, SoftHomePage, SoftDownLoad, SoftOS) "
        "VALUES ('A first', 1, 'i', 1, 'v', '', '', '', '', 'x');\n"
        "INSERT INTO SoftDetail (SoftName, SoftChildID, SoftIntro, SoftSize, SoftVersion, "
        "SoftAddress, SoftAuthor, SoftHomePage, SoftDownLoad) "
        "VALUES ('B second', 1, 'i', 'many', 'v', '', '', '', '');\n");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.exportSet);
        // Emptying out/ for each case means outFiles shows only what that case wrote.
        fs::remove_all(out());
        fs::create_directories(out());
        settings.SetExportSet(c.exportSet);
        if (c.failingColumn) {
            try {
                run();
                FAIL() << "no error";
            } catch (const platform::DbError& e) {
                EXPECT_THAT(e.what(), HasSubstr(c.failingColumn));
            }
            // The export stops at the failing soft: only the first soft's page exists, with no
            // left.htm.
            EXPECT_THAT(outFiles(), ElementsAre("soft1.htm"));
        } else {
            run();
            EXPECT_TRUE(has("soft2.htm"));
            EXPECT_TRUE(has("left.htm"));
        }
    }
    // No introduction: fails at that soft whatever ExportSet says.
    runSql(dir.folder() + "loose.mdb", "UPDATE SoftDetail SET SoftIntro = NULL WHERE SoftID = 2;");
    settings.SetExportSet("000000");
    fs::remove_all(out());
    fs::create_directories(out());
    EXPECT_THROW(run(), platform::DbError);
    EXPECT_THAT(outFiles(), ElementsAre("soft1.htm"));
}

// One and Two name each other as parent and Self is its own parent. No type has FatherID 0, so the
// whole export shows no top-level folder. A branch export through the circle still ends: from 1 it
// lists 2, then 1 again below it.
TEST_F(HtmlExportSite, CircleOfTypesEndsInABranchExport) {
    // 1 and 2 name each other as parent; neither is reachable from the top.
    catalogue(
        "INSERT INTO SoftType (TypeName, FatherID) VALUES ('One', 2);\n"
        "INSERT INTO SoftType (TypeName, FatherID) VALUES ('Two', 1);\n"
        "INSERT INTO SoftType (TypeName, FatherID) VALUES ('Self', 3);\n");
    run(1);
    const std::string left = page("left.htm");
    EXPECT_THAT(left, HasSubstr("id=ID2Sub"));
    EXPECT_THAT(left, HasSubstr("id=ID1Sub"));
    run(3);
    EXPECT_THAT(page("left.htm"), HasSubstr("id=ID3Sub"));
    run(0);
    EXPECT_THAT(page("left.htm"), testing::Not(HasSubstr("class=topFolder")));
}

// ---------------------------------------------------------------------------
// Site file copies

TEST(HtmlExportCopy, ExistingTargetsAndMissingSourcesAreSkipped) {
    // CopySiteFile keeps an existing target ("old" stays), does nothing without throwing when the
    // source is missing, and copies in every other case.
    TempDir dir;
    const std::string source = dir.write("src/a.css", "new");
    dir.write("dst/a.css", "old");
    core::CopySiteFile(source, dir.folder() + "dst/a.css");
    EXPECT_EQ(dir.read("dst/a.css"), "old");
    core::CopySiteFile(dir.folder() + "src/none.css", dir.folder() + "dst/none.css");
    EXPECT_FALSE(fs::exists(dir.folder() + "dst/none.css"));
    core::CopySiteFile(source, dir.folder() + "dst/b.css");
    EXPECT_EQ(dir.read("dst/b.css"), "new");
}

TEST(HtmlExportCopy, ACopyThatFailsPartWayLeavesNoHalfFile) {
    TempDir dir;
    const std::string source = dir.write("src/big.js", std::string(200000, 'x'));
    fs::create_directories(dir.folder() + "dst");
    // A file size limit stands in for a disk that fills up during the copy.
    struct rlimit old {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    // The old handler is kept so it can be put back after the copy.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    small.rlim_cur = 100000;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    bool threw = false;
    try {
        core::CopySiteFile(source, dir.folder() + "dst/big.js");
    } catch (const platform::FileError& e) {
        threw = true;
        EXPECT_THAT(e.what(), HasSubstr("big.js"));
    }
    // The limit and handler are restored before the checks so nothing later in the test binary
    // runs under them.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_TRUE(threw);
    // After the failed copy no partial big.js is left in the target.
    EXPECT_FALSE(fs::exists(dir.folder() + "dst/big.js"));
}

}  // namespace
