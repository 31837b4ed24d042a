/*
 * Tests a settings accessor bound to one INI file path. With no file every getter returns its
 * default and nothing is written. Each setter writes its key under its section with CRLF line
 * ends, and each getter finds its key whatever the letter case and the spaces around "=". Sections
 * whose names differ only in case act as one, and getters see another accessor's writes at once.
 * Unparseable values fall back to defaults, and a write that cannot be done throws IniWriteError
 * naming the file.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "core/QorIniAccess.h"
#include "platform/Profile.h"
#include "support/TempDir.h"

namespace {

using core::TQorIniAccess;
using platform::ProfileFile;
using testing_support::TempDir;

TEST(QorIniAccess, NoFileGivesEveryDefault) {
    TempDir dir;
    // Constructing and reading without a file must not create it, as the last check confirms.
    const TQorIniAccess settings(dir.folder() + "vostrel.ini");
    EXPECT_EQ(settings.GetIconType(), 1);
    EXPECT_EQ(settings.GetWidth(), 550);
    EXPECT_EQ(settings.GetHeight(), 400);
    EXPECT_EQ(settings.GetLeft(), 50);
    EXPECT_EQ(settings.GetTop(), 50);
    EXPECT_EQ(settings.GetListViewBackColor(), "clWhite");
    EXPECT_EQ(settings.GetListViewFontColor(), "clBlack");
    EXPECT_EQ(settings.GetTreeViewBackColor(), "clwhite");
    EXPECT_EQ(settings.GetTreeViewFontColor(), "clBlack");
    EXPECT_FALSE(settings.GetIEWindow());
    EXPECT_EQ(settings.GetExportRootDir(), core::DefaultRootFolder());
    EXPECT_EQ(settings.GetLastOpenDir(), core::DefaultRootFolder());
    EXPECT_EQ(settings.GetExportSet(), "111111");
    EXPECT_EQ(settings.GetHtmlTemplate(), "Default");
    EXPECT_TRUE(settings.GetWarnningDir());
    EXPECT_EQ(settings.GetDBClick(), 1);
    EXPECT_EQ(settings.GetTreeViewIndex(), 0);
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "vostrel.ini"));
}

TEST(QorIniAccess, DefaultRootFolderIsHomeWithSlash) {
    // The value is copied before setenv, since setenv may overwrite the storage that getenv's
    // pointer refers to. EXPECT rather than ASSERT lets the test reach the restore even after a
    // failed check.
    const char* saved = std::getenv("HOME");
    const std::string old = saved ? saved : "";
    // A slash is appended when HOME lacks one, and not doubled when it already has one.
    setenv("HOME", "/home/someone", 1);
    EXPECT_EQ(core::DefaultRootFolder(), "/home/someone/");
    setenv("HOME", "/home/other/", 1);
    EXPECT_EQ(core::DefaultRootFolder(), "/home/other/");
    unsetenv("HOME");
    // With HOME unset the folder comes from elsewhere, and it must still be non-empty and end in a
    // slash.
    const std::string fromPasswd = core::DefaultRootFolder();
    EXPECT_FALSE(fromPasswd.empty());
    EXPECT_EQ(fromPasswd.back(), '/');
    if (saved) setenv("HOME", old.c_str(), 1);
}

// Each key: the section as its getter and setter spell it, a value to store,
// and how the setter and getter of the accessor reach it.
struct KeyCase {
    const char* key;
    // The two spellings differ in letter case for several keys: IEWindow is read from "windows"
    // but written to "Windows".
    const char* getSection;
    const char* setSection;
    const char* stored;  // the text the setter writes
    std::function<void(TQorIniAccess&)> set;
    std::function<std::string(const TQorIniAccess&)> get;
};

// These overloads turn int, bool and string results into one type, so every case's get lambda has
// the same signature. A bool reads as "true" or "false".
std::string text(int v) { return std::to_string(v); }
std::string text(bool v) { return v ? "true" : "false"; }
std::string text(std::string v) { return v; }

// Name is pasted into Set##Name and Get##Name, so each entry names one method pair of the
// accessor. The value is written into a lambda that captures nothing.
#define KEY(key, getSection, setSection, stored, Name, value)                              \
    KeyCase {                                                                              \
        key, getSection, setSection, stored, [](TQorIniAccess& s) { s.Set##Name(value); }, \
            [](const TQorIniAccess& s) { return text(s.Get##Name()); }                     \
    }

// Flags are stored as "1" or "0", not as words, and Left is a negative integer stored as written.
const KeyCase kKeys[] = {
    KEY("DBClick", "Configs", "Configs", "2", DBClick, 2),
    KEY("IconType", "windows", "windows", "3", IconType, 3),
    KEY("IEWindow", "windows", "Windows", "1", IEWindow, true),
    KEY("ListViewBackColor", "windows", "windows", "clRed", ListViewBackColor, "clRed"),
    KEY("ListViewFontColor", "windows", "windows", "$000080FF", ListViewFontColor, "$000080FF"),
    KEY("treeviewindex", "Windows", "windows", "17", TreeViewIndex, 17),
    KEY("TreeViewBackColor", "windows", "windows", "8947908", TreeViewBackColor, "8947908"),
    KEY("TreeViewFontColor", "windows", "windows", "clNavy", TreeViewFontColor, "clNavy"),
    KEY("Height", "Windows", "windows", "480", Height, 480),
    KEY("Left", "Windows", "windows", "-8", Left, -8),
    KEY("Top", "Windows", "windows", "12", Top, 12),
    KEY("Width", "windows", "windows", "640", Width, 640),
    KEY("ExportSet", "Export", "Export", "101100", ExportSet, "101100"),
    KEY("LastOpenDir", "Windows", "Windows", "/srv/soft/", LastOpenDir, "/srv/soft/"),
    KEY("ExportRootDir", "Windows", "Windows", "/srv/cd/", ExportRootDir, "/srv/cd/"),
    KEY("WarnningDir", "Windows", "Windows", "0", WarnningDir, false),
    KEY("HtmlTemplate", "Configs", "Configs", "/srv/t.htm", HtmlTemplate, "/srv/t.htm"),
};

// IEWindow reads true only from "1", and WarnningDir reads true from anything but "0". Every other
// key reads back its stored text.
std::string expectedReading(const KeyCase& c) {
    const std::string stored = c.stored;
    if (std::string(c.key) == "IEWindow") return stored == "1" ? "true" : "false";
    if (std::string(c.key) == "WarnningDir") return stored != "0" ? "true" : "false";
    return stored;
}

class QorIniKeyTest : public ::testing::TestWithParam<KeyCase> {};

// On a missing file the setter creates it with one section header and one key line. The getter,
// using its own section spelling, then reads the value back.
TEST_P(QorIniKeyTest, SetterWritesItsSectionAndKey) {
    TempDir dir;
    const std::string file = dir.folder() + "vostrel.ini";
    TQorIniAccess settings(file);
    GetParam().set(settings);
    // A fresh section takes the setter's own letter case.
    EXPECT_EQ(dir.read("vostrel.ini"), std::string("[") + GetParam().setSection + "]\r\n" +
                                           GetParam().key + "=" + GetParam().stored + "\r\n");
    EXPECT_EQ(GetParam().get(settings), expectedReading(GetParam()));
}

TEST_P(QorIniKeyTest, GetterReadsItsSectionWhateverTheCase) {
    TempDir dir;
    std::string section = GetParam().getSection;
    for (char& ch : section) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    std::string key = GetParam().key;
    for (char& ch : key) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    // The section is upper-cased and the key lower-cased, with a leading space and spaces around
    // "=". A match therefore shows that lookup ignores case and trims.
    dir.write("vostrel.ini", "[" + section + "]\r\n " + key + " = " + GetParam().stored + "\r\n");
    const TQorIniAccess settings(dir.folder() + "vostrel.ini");
    EXPECT_EQ(GetParam().get(settings), expectedReading(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Keys, QorIniKeyTest, ::testing::ValuesIn(kKeys),
                         [](const auto& info) { return std::string(info.param.key); });

// Once [Windows] exists, setters spelling it "windows" add their keys under that header in call
// order instead of opening a second section. Key names keep the setter's spelling.
TEST(QorIniAccess, WindowsAndLowerCaseWindowsAreOneSection) {
    TempDir dir;
    TQorIniAccess settings(dir.folder() + "vostrel.ini");
    settings.SetIEWindow(true);    // creates [Windows]
    settings.SetWidth(700);        // writes to "windows"
    settings.SetTreeViewIndex(4);  // writes to "windows", read from "Windows"
    EXPECT_EQ(dir.read("vostrel.ini"),
              "[Windows]\r\nIEWindow=1\r\nWidth=700\r\ntreeviewindex=4\r\n");
    EXPECT_EQ(settings.GetTreeViewIndex(), 4);
    EXPECT_TRUE(settings.GetIEWindow());
    // A second accessor over the same file sees every write at once.
    TQorIniAccess other(dir.folder() + "vostrel.ini");
    other.SetLastOpenDir("/data/");
    // This passes only if getters read the file on each call rather than keep earlier values.
    EXPECT_EQ(settings.GetLastOpenDir(), "/data/");
}

// IEWindow is true only for the integer 1, also when written "0x1". WarnningDir is false only for
// 0, so "-1", "2" and "no" read true. Width accepts hexadecimal: "0x2BC" gives 700, and "0x226"
// gives 550, the same default that "abc" and an empty value give.
TEST(QorIniAccess, FlagsAndUnreadableIntegers) {
    const struct {
        const char* content;
        bool ieWindow, warnDir;
        int width;
    } cases[] = {
        {"[Windows]\nIEWindow=2\nWarnningDir=2\nWidth=0x226\n", false, true, 550},
        {"[Windows]\nIEWindow=1\nWarnningDir=0\nWidth=abc\n", true, false, 550},
        {"[Windows]\nIEWindow=0x1\nWarnningDir=-1\nWidth=0x2BC\n", true, true, 700},
        {"[Windows]\nIEWindow=yes\nWarnningDir=no\nWidth=\n", false, true, 550},
    };
    for (const auto& c : cases) {
        TempDir dir;
        dir.write("vostrel.ini", c.content);
        const TQorIniAccess settings(dir.folder() + "vostrel.ini");
        EXPECT_EQ(settings.GetIEWindow(), c.ieWindow) << c.content;
        EXPECT_EQ(settings.GetWarnningDir(), c.warnDir) << c.content;
        EXPECT_EQ(settings.GetWidth(), c.width) << c.content;
    }
}

TEST(QorIniAccess, RefusedWriteThrowsNamingTheFile) {
    TempDir dir;
    const std::string file = dir.folder() + "missing/vostrel.ini";
    TQorIniAccess settings(file);
    try {
        settings.SetWidth(600);
        ADD_FAILURE() << "no error";
    } catch (const platform::IniWriteError& e) {
        EXPECT_NE(std::string(e.what()).find(file), std::string::npos) << e.what();
    }
    // The refused write leaves the getter on its default.
    EXPECT_EQ(settings.GetWidth(), 550);
}

}  // namespace
