/*
 * Tests of ProfileFile reading and writing INI text in temporary folders made by TempDir, whose
 * write and read helpers plant a file and return its bytes. The read cases cover name matching,
 * trimming, line endings, first occurrence, the value cut and integer parsing. The write tests
 * compare exact bytes, so each step's expected text depends on the writes before it in the same
 * test. Refused writes must throw IniWriteError naming the file and leave it unchanged. Forked
 * children cover permissions and concurrent writers, and ProfileReadBatch shows when a reading is
 * shared and when the file is read again.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "platform/Profile.h"
#include "support/TempDir.h"

namespace {

using platform::IniWriteError;
using platform::ProfileFile;
using testing_support::TempDir;

// expected is nullopt when the key must read as absent, which is kept apart from an empty string.
struct ReadCase {
    const char* name;
    const char* content;
    const char* section;
    const char* key;
    std::optional<std::string> expected;
};

class ProfileReadTest : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ProfileReadTest, FindsValue) {
    TempDir dir;
    const ReadCase& c = GetParam();
    // dir.write returns the path of the file it wrote, so the object reads exactly that content.
    const ProfileFile ini(dir.write("a.ini", c.content));
    EXPECT_EQ(ini.Read(c.section, c.key), c.expected);
}

// Together these show that sections and keys match without regard to case and that blanks and tabs
// around names and values go while inner blanks stay. The first matching key or section wins.
// Lines end at CR, LF or CRLF, and a leading UTF-8 byte order mark is skipped. Lines with neither
// a section nor an '=' are passed over, and a section line with no closing bracket still opens its
// section.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProfileReadTest,
    ::testing::Values(
        ReadCase{"plain", "[Windows]\r\nWidth=600\r\n", "Windows", "Width", "600"},
        ReadCase{"sectionCase", "[windows]\r\nWidth=600\r\n", "WINDOWS", "Width", "600"},
        ReadCase{"keyCase", "[Labels]\r\nLbl_SoftVersion=V\r\n", "labels", "Lbl_SoftVerSion", "V"},
        ReadCase{"blanksAroundNames", "  [ Windows ]  \r\n  Width  =  600  \r\n", "Windows",
                 "Width", "600"},
        ReadCase{"blanksInsideValueKept", "[s]\nk= a  b \n", "s", "k", "a  b"},
        ReadCase{"tabsAroundValue", "[s]\n\tk\t=\tv\t\n", "s", "k", "v"},
        ReadCase{"firstKeyWins", "[s]\nk=first\nk=second\n", "s", "k", "first"},
        ReadCase{"firstSectionWins", "[s]\nk=first\n[S]\nk=second\n", "s", "k", "first"},
        ReadCase{"emptyValue", "[s]\nk=\n", "s", "k", ""},
        ReadCase{"blankValue", "[s]\nk=   \n", "s", "k", ""},
        ReadCase{"missingKey", "[s]\nother=1\n", "s", "k", std::nullopt},
        ReadCase{"missingSection", "[t]\nk=1\n", "s", "k", std::nullopt},
        ReadCase{"keyOfNextSectionNotTaken", "[s]\n[t]\nk=1\n", "s", "k", std::nullopt},
        ReadCase{"keyBeforeAnySection", "k=1\n[s]\n", "s", "k", std::nullopt},
        ReadCase{"commentIsNoKey", "[s]\n;k=1\n", "s", ";k", std::nullopt},
        ReadCase{"valueHoldsEquals", "[s]\nk=a=b\n", "s", "k", "a=b"},
        ReadCase{"lfLines", "[s]\nk=v\nm=w\n", "s", "m", "w"},
        ReadCase{"crLines", "[s]\rk=v\rm=w\r", "s", "m", "w"},
        ReadCase{"mixedLines", "[s]\r\nk=v\rm=w\nn=x", "s", "n", "x"},
        ReadCase{"utf8Bom", "\xEF\xBB\xBF[s]\r\nk=v\r\n", "s", "k", "v"},
        ReadCase{"utf8Value", "[s]\nk=软件位置\n", "s", "k", "软件位置"},
        ReadCase{"oddLinesIgnored", "[s]\nnonsense line\n]]]\nk=v\n", "s", "k", "v"},
        ReadCase{"sectionWithoutClose", "[s\nk=v\n", "s", "k", "v"},
        ReadCase{"binaryGarbage", "\x01\x02[\xfe\xff=\n", "s", "k", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// Each reader falls back to its own result for absence: nullopt, the given default, or an empty
// key list.
TEST(ProfileRead, MissingOrUnreadableFileGivesNothing) {
    TempDir dir;
    EXPECT_EQ(ProfileFile(dir.path() / "none.ini").Read("s", "k"), std::nullopt);
    EXPECT_EQ(ProfileFile(dir.path() / "none.ini").ReadString("s", "k", "dflt"), "dflt");
    EXPECT_EQ(ProfileFile(dir.path() / "none.ini").ReadInteger("s", "k", 7), 7);
    EXPECT_TRUE(ProfileFile(dir.path() / "none.ini").ReadSectionKeys("s").empty());
    // A folder in the file's place reads as a missing file.
    std::filesystem::create_directory(dir.path() / "folder.ini");
    EXPECT_EQ(ProfileFile(dir.path() / "folder.ini").ReadString("s", "k", "dflt"), "dflt");
}

// The 3000-byte value is cut to 2047 bytes, while a value of exactly 2047 bytes comes back whole.
TEST(ProfileRead, ValuesAreCutAt2047Characters) {
    TempDir dir;
    const std::string longValue(3000, 'x');
    const ProfileFile ini(
        dir.write("a.ini", "[s]\nk=" + longValue + "\nj=" + std::string(2047, 'y') + "\n"));
    EXPECT_EQ(ini.ReadString("s", "k", ""), std::string(2047, 'x'));
    EXPECT_EQ(ini.ReadString("s", "j", ""), std::string(2047, 'y'));
}

TEST(ProfileRead, CutNeverSplitsAUtf8Character) {
    TempDir dir;
    // 2046 ASCII bytes, then a three-byte character that would straddle the cut.
    const ProfileFile ini(dir.write("a.ini", "[s]\nk=" + std::string(2046, 'a') + "软\n"));
    // 2046 ASCII bytes plus three bytes make 2049, past 2047, so the whole character is dropped
    // and 2046 bytes remain.
    EXPECT_EQ(ini.ReadString("s", "k", ""), std::string(2046, 'a'));
}

struct IntegerCase {
    const char* text;
    // The test always passes 550 as the default, so 550 here means the text was rejected.
    int expected;  // with default 550
};

class ProfileIntegerTest : public ::testing::TestWithParam<IntegerCase> {};

TEST_P(ProfileIntegerTest, ReadsDecimalOrHexElseDefault) {
    TempDir dir;
    const ProfileFile ini(dir.write("a.ini", std::string("[w]\nWidth=") + GetParam().text + "\n"));
    EXPECT_EQ(ini.ReadInteger("w", "Width", 550), GetParam().expected) << GetParam().text;
}

// Worked cases: 0xFFFFFFFF fills 32 bits and reads as -1. 0x123456789 needs more than 32 bits and
// 99999999999 overflows, so both give the default. Trailing letters, an inner blank, two signs, an
// empty value or a bare 0x are rejected whole, not read up to the bad character.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProfileIntegerTest,
    ::testing::Values(IntegerCase{"600", 600}, IntegerCase{"-12", -12}, IntegerCase{"+12", 12},
                      IntegerCase{"0", 0}, IntegerCase{"0x226", 0x226}, IntegerCase{"0X1f", 31},
                      IntegerCase{"0xFFFFFFFF", -1}, IntegerCase{"0x", 550},
                      IntegerCase{"0x123456789", 550}, IntegerCase{"0xZZ", 550},
                      IntegerCase{"$1F", 550}, IntegerCase{"abc", 550}, IntegerCase{"12abc", 550},
                      IntegerCase{"", 550}, IntegerCase{"1 2", 550}, IntegerCase{"+-3", 550},
                      IntegerCase{"99999999999", 550}));

TEST(ProfileKeys, SectionKeysInFileOrder) {
    TempDir dir;
    const ProfileFile ini(dir.write("language.ini",
                                    "[Languages]\r\nDefault=English\r\n"
                                    "[languagelist]\r\n Chinese = 1\r\n;Hidden=1\r\nEnglish=\r\n"
                                    "odd line\r\nFrench=x\r\n[Other]\r\nGerman=1\r\n"));
    // Keys come in file order with blanks trimmed, and the lookup ignores case. The ';' line and
    // the line without '=' are skipped, while English is listed despite its empty value.
    EXPECT_EQ(ini.ReadSectionKeys("LanguageList"),
              (std::vector<std::string>{"Chinese", "English", "French"}));
    // Section names keep the case they have in the file.
    EXPECT_EQ(ini.ReadSections(), (std::vector<std::string>{"Languages", "languagelist", "Other"}));
    EXPECT_TRUE(ini.ReadSectionKeys("Missing").empty());
}

TEST(ProfileWrite, CreatesFileSectionAndKeyWithCrLf) {
    TempDir dir;
    ProfileFile ini(dir.path() / "vostrel.ini");
    ini.WriteInteger("windows", "Width", 600);
    // A new file gets the section and key as first spelled, each line ended with CRLF.
    EXPECT_EQ(dir.read("vostrel.ini"), "[windows]\r\nWidth=600\r\n");
    ini.WriteBool("Windows", "IEWindow", true);
    ini.WriteString("Export", "ExportSet", "101010");
    EXPECT_EQ(dir.read("vostrel.ini"),
              "[windows]\r\nWidth=600\r\nIEWindow=1\r\n[Export]\r\nExportSet=101010\r\n");
    // The section and key match regardless of case, so the value is replaced in place and the
    // spelling Width is kept; false is written as 0.
    ini.WriteBool("WINDOWS", "width", false);
    EXPECT_EQ(ini.ReadString("Windows", "Width", ""), "0");
    EXPECT_EQ(dir.read("vostrel.ini"),
              "[windows]\r\nWidth=0\r\nIEWindow=1\r\n[Export]\r\nExportSet=101010\r\n");
}

TEST(ProfileWrite, KeepsEveryOtherLineByteForByte) {
    TempDir dir;
    const std::string before =
        "\xEF\xBB\xBF; settings\n"
        "\n"
        "[Windows]\r\n"
        "  Width = 10   \r"
        "odd line without equals\n"
        "; Height=5\r\n"
        "Top=3\n"
        "\r\n"
        "[Configs]\n"
        "DBClick=2";
    ProfileFile ini(dir.write("vostrel.ini", before));

    ini.WriteInteger("windows", "width", 550);
    // The changed line keeps everything up to and including '=', while its old value, trailing
    // blanks and lone CR give way to the new value and CRLF.
    EXPECT_EQ(dir.read("vostrel.ini"),
              "\xEF\xBB\xBF; settings\n\n[Windows]\r\n  Width =550\r\n"
              "odd line without equals\n; Height=5\r\nTop=3\n\r\n[Configs]\nDBClick=2");

    // A new key goes after the section's last line, before the blank line.
    ini.WriteInteger("Windows", "Left", 50);
    // Left follows Top=3, the section's last key line, and the blank CRLF line stays ahead of
    // [Configs].
    EXPECT_EQ(dir.read("vostrel.ini"),
              "\xEF\xBB\xBF; settings\n\n[Windows]\r\n  Width =550\r\n"
              "odd line without equals\n; Height=5\r\nTop=3\nLeft=50\r\n\r\n[Configs]\nDBClick=2");

    // A key added to the last section ends the unterminated last line first.
    ini.WriteString("configs", "HtmlTemplate", "Default");
    // DBClick=2 had no line end, so CRLF is added before the new key goes after it.
    EXPECT_EQ(dir.read("vostrel.ini"),
              "\xEF\xBB\xBF; settings\n\n[Windows]\r\n  Width =550\r\n"
              "odd line without equals\n; Height=5\r\nTop=3\nLeft=50\r\n\r\n[Configs]\n"
              "DBClick=2\r\nHtmlTemplate=Default\r\n");
    EXPECT_EQ(ini.ReadInteger("Windows", "Top", 0), 3);
    // The commented-out Height is not a key, so the default 0 is returned.
    EXPECT_EQ(ini.ReadInteger("Windows", "Height", 0), 0);
}

TEST(ProfileWrite, ExistingSectionKeepsItsLetterCase) {
    TempDir dir;
    ProfileFile ini(dir.write("a.ini", "[Windows]\r\n"));
    ini.WriteString("windows", "LastOpenDir", "/home/u/");
    EXPECT_EQ(dir.read("a.ini"), "[Windows]\r\nLastOpenDir=/home/u/\r\n");
}

// An empty value written is still present, so Read gives an empty string and ReadString ignores
// its default.
TEST(ProfileWrite, MissingKeyToldApartFromEmptyValueAfterWrite) {
    TempDir dir;
    ProfileFile ini(dir.path() / "a.ini");
    ini.WriteString("s", "empty", "");
    EXPECT_EQ(ini.Read("s", "empty"), std::string());
    EXPECT_EQ(ini.Read("s", "missing"), std::nullopt);
    EXPECT_EQ(ini.ReadString("s", "empty", "dflt"), "");
}

TEST(ProfileWrite, RefusesLineBreaksAndLeavesFileWhole) {
    TempDir dir;
    const std::string before = "[s]\r\nk=old\r\n";
    ProfileFile ini(dir.write("a.ini", before));
    // Each tuple is a value or name that would change the file's lines or could not be found
    // again: a CR or LF, a ']' with a line break, an '=' in a key, or an empty section or key.
    for (const auto& [section, key, value] :
         {std::tuple{"s", "k", "two\nlines"}, std::tuple{"s", "k", "cr\rvalue"},
          std::tuple{"s", "k\n[x]", "v"}, std::tuple{"s]\nk=evil", "k", "v"},
          std::tuple{"s", "a=b", "v"}, std::tuple{"", "k", "v"}, std::tuple{"s", "", "v"}}) {
        EXPECT_THROW(ini.WriteString(section, key, value), IniWriteError) << key << value;
    }
    // None of the refused writes touched the file.
    EXPECT_EQ(dir.read("a.ini"), before);
}

TEST(ProfileWrite, RefusedWriteNamesFileAndLeavesNoTrace) {
    TempDir dir;
    // The message must contain the path passed in, so the user can tell which file failed.
    const auto expectRefused = [](const std::filesystem::path& file) {
        try {
            ProfileFile(file).WriteString("s", "k", "v");
            ADD_FAILURE() << "write to " << file << " was not refused";
        } catch (const IniWriteError& e) {
            EXPECT_NE(std::string(e.what()).find(file.string()), std::string::npos) << e.what();
        }
    };
    // A missing folder.
    expectRefused(dir.path() / "missing" / "vostrel.ini");
    // A refused write does not create the missing folder.
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "missing"));
    // A parent that is a regular file.
    dir.write("plain", "x");
    expectRefused(dir.path() / "plain" / "vostrel.ini");
    // A folder standing where the file should be.
    std::filesystem::create_directory(dir.path() / "folder.ini");
    expectRefused(dir.path() / "folder.ini");
    // Only the files made above are left: no temporary files.
    int count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        ++count;
    }
    // Two entries remain, the plain file and folder.ini.
    EXPECT_EQ(count, 2);
}

// Root ignores permission bits, so the write runs in a child process that
// gives up root first; the child's exit code tells what happened.
void writeAsOrdinaryUser(const std::string& file) {
    // If root cannot be given up, the child exits with 3. The group is dropped before the user
    // because, once setuid gives up root, setgid may no longer be allowed.
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(3);
    try {
        // Exit 0 means refused with the file named, 2 means refused without the name, and 1 means
        // the write went through.
        ProfileFile(file).WriteString("s", "k", "new");
    } catch (const IniWriteError& e) {
        ::_exit(std::string(e.what()).find(file) != std::string::npos ? 0 : 2);
    }
    ::_exit(1);
}

TEST(ProfileWriteDeathTest, ReadOnlyFileIsRefusedAndKeptWhole) {
    TempDir dir;
    // The folder itself is writable, so only the file's own bits refuse.
    std::filesystem::permissions(dir.path(), std::filesystem::perms::all);
    const std::string before = "; mine\r\n[s]\r\nk=old\r\n";
    const std::string file = dir.write("vostrel.ini", before);
    // Read bits only, for everyone, so the write has to be refused on the file's own permissions.
    std::filesystem::permissions(file, std::filesystem::perms::owner_read |
                                           std::filesystem::perms::group_read |
                                           std::filesystem::perms::others_read);
    // EXPECT_EXIT runs the call in a child process, so the parent keeps its root rights for the
    // checks that follow.
    EXPECT_EXIT(writeAsOrdinaryUser(file), ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(dir.read("vostrel.ini"), before);
    // Exactly one entry is left, the file itself, so no temporary file was left behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                            std::filesystem::directory_iterator()),
              1);
}

TEST(ProfileWrite, KeepsPermissionsAndFollowsSymbolicLinks) {
    TempDir dir;
    const std::string file = dir.write("real.ini", "[s]\r\nk=old\r\n");
    ::chmod(file.c_str(), 0640);
    std::filesystem::create_symlink(file, dir.path() / "link.ini");
    // The write goes through the link and must land in real.ini.
    ProfileFile(dir.path() / "link.ini").WriteString("s", "k", "new");
    EXPECT_TRUE(std::filesystem::is_symlink(dir.path() / "link.ini"));
    EXPECT_EQ(dir.read("real.ini"), "[s]\r\nk=new\r\n");
    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    // The 07777 mask keeps the permission, setuid, setgid and sticky bits and drops the file-type
    // bits.
    EXPECT_EQ(info.st_mode & 07777, 0640u);
}

// Two objects over one path: neither may hold back a value the other wrote.
TEST(ProfileWrite, TwoObjectsOverOneFileAgree) {
    TempDir dir;
    ProfileFile a(dir.path() / "a.ini");
    ProfileFile b(dir.path() / "a.ini");
    a.WriteString("Windows", "LastOpenDir", "/one/");
    EXPECT_EQ(b.ReadString("windows", "lastopendir", ""), "/one/");
    b.WriteString("windows", "LastOpenDir", "/two/");
    EXPECT_EQ(a.ReadString("Windows", "LastOpenDir", ""), "/two/");
}

}  // namespace

namespace {

// Two programs writing different keys of one file at the same moment: no
// write may undo the other's.
TEST(ProfileWrite, ConcurrentWritersLoseNoKey) {
    TempDir dir;
    const auto file = dir.path() / "vostrel.ini";
    constexpr int kKeys = 150;
    const auto writeKeys = [&file](const std::string& prefix) {
        ProfileFile ini(file);
        for (int i = 0; i < kKeys; ++i) ini.WriteInteger("Windows", prefix + std::to_string(i), i);
    };
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child writes the "a" keys and exits with 0 or 1. _exit skips atexit handlers and static
    // destructors, so the child does not run the test framework's shutdown.
    if (child == 0) {
        try {
            writeKeys("a");
        } catch (...) {
            ::_exit(1);
        }
        ::_exit(0);
    }
    writeKeys("b");
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // A child that threw or died fails the test here, before keys are counted.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // 150 keys from each process, 300 in all; the lowercase section name still finds Windows.
    EXPECT_EQ(ProfileFile(file).ReadSectionKeys("windows").size(), 2u * kKeys);
}

}  // namespace

namespace {

// Inside a batch one reading serves every read; a write through the layer,
// by any object over the file, is seen by the next read; once the batch
// ends, a change made by another program is seen again.
TEST(ProfileReadBatch, SharesOneReadingUntilAWriteOrItsEnd) {
    TempDir dir;
    const std::string file = dir.write("a.ini", "[s]\r\nk=one\r\n");
    const ProfileFile reader(file);
    ProfileFile writer(file);
    {
        // While a batch lives, the first reading of the file serves every read that follows.
        platform::ProfileReadBatch batch;
        EXPECT_EQ(reader.Read("s", "k"), "one");
        dir.write("a.ini", "[s]\r\nk=two\r\nm=1\r\n");  // changed by someone else
        // The outside change is not yet seen; the shared reading still has k=one.
        EXPECT_EQ(reader.Read("s", "k"), "one");
        EXPECT_EQ(reader.ReadSectionKeys("s"), std::vector<std::string>{"k"});
        {
            platform::ProfileReadBatch nested;
            // A write through the layer drops the shared reading, even from a nested batch and
            // another object.
            writer.WriteString("s", "n", "3");
            EXPECT_EQ(reader.Read("s", "n"), "3");
            // The fresh reading after the write also picks up the earlier outside change, k=two.
            EXPECT_EQ(reader.Read("s", "k"), "two");
        }
        dir.write("a.ini", "[s]\r\nk=four\r\n");
        EXPECT_EQ(reader.Read("s", "k"), "two");  // the outer batch still shares
    }
    // With no batch left, the file is read again and the later change shows.
    EXPECT_EQ(reader.Read("s", "k"), "four");
    // A file missing when first read inside a batch reads as missing there.
    {
        platform::ProfileReadBatch batch;
        const ProfileFile later(dir.path() / "later.ini");
        // Inside a batch, a file absent on its first read keeps reading as missing.
        EXPECT_EQ(later.Read("s", "k"), std::nullopt);
    }
}

}  // namespace
