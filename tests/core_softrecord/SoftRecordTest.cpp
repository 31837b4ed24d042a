// Storing, changing and reading one soft's record, and the small text rules
// of the soft editors and the quick-add tool.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <thread>

#include "core/ConstValue.h"
#include "core/SoftRecord.h"
#include "platform/Error.h"
#include "support/CatalogueFixture.h"
#include "support/TempDir.h"

namespace {

using catalogue_test::makeCatalogue;
using catalogue_test::OpenCatalogue;
using catalogue_test::queryInt;

// The stored texts of one row, every column read with SQLite directly.
std::vector<std::string> storedRow(const std::string& path, long long softId) {
    // Opens the catalogue read-only with SQLite itself, so the check does not go through the code
    // it tests. A NULL column becomes "<null>", which keeps it apart from an empty text.
    // typeof(SoftSize) is read as its own column, so the storage class of the size can be checked
    // next to its value.
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* stmt = nullptr;
    std::vector<std::string> row;
    const std::string sql =
        "SELECT SoftName, SoftChildID, SoftIntro, typeof(SoftSize), SoftSize, SoftAddress, "
        "SoftVersion, SoftOS, SoftAuthor, SoftHomePage, SoftDownLoad FROM SoftDetail WHERE "
        "SoftID = " +
        std::to_string(softId);
    // If the statement cannot be prepared, or the key names no row, the vector stays empty. It
    // then differs from any expected list of eleven texts, so a missing row fails the comparison.
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW) {
        for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
            // sqlite3_column_text gives integer columns as their decimal text, so SoftChildID 2
            // reads "2" and SoftSize 42 reads "42". A NULL column gives a null pointer.
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
            row.emplace_back(text ? text : "<null>");
        }
    }
    // Finalizing a null statement is a no-op in SQLite, so this cleanup also runs when the prepare
    // step failed.
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return row;
}

// Every text here holds a single quote, a double quote or both, and the intro also holds a
// newline. The expected rows then show which columns have their quotes turned into underscores
// (all but SoftAddress) and that the newline is kept.
core::SoftFields quotedFields() {
    core::SoftFields f;
    f.SoftName = "Bob's \"Tool\"";
    f.SoftIntro = "It's\nfine \"really\"";
    f.SoftSize = "42";
    f.SoftAddress = "/home/o'neil/tools/it's.zip";
    f.SoftVersion = "1'0";
    f.SoftOS = "Linux \"all\"";
    f.SoftAuthor = "O'Neil";
    f.SoftHomePage = "http://x/'a'";
    f.SoftDownLoad = "http://y/\"b\"";
    return f;
}

// Each test gets a fresh directory and catalogue holding type 1 'Top' and type 2 'Sub' under it,
// and the tests file their softs under type 2. dir is declared before path, so the directory
// exists when path's initializer calls makeCatalogue.
class SoftRecordTest : public ::testing::Test {
protected:
    testing_support::TempDir dir;
    std::string path =
        makeCatalogue(dir,
                      "INSERT INTO SoftType (TypeName, FatherID) VALUES ('Top', 0);"
                      "INSERT INTO SoftType (TypeName, FatherID) VALUES ('Sub', 1);");
};

// The table starts empty, so the first insert gets key 1.
TEST_F(SoftRecordTest, InsertStoresQuotesAsUnderscoresButTheAddressAsItStands) {
    OpenCatalogue db(path);
    const std::int64_t id = core::InsertSoftRecord(db.connection, 2, quotedFields());
    EXPECT_EQ(id, 1);
    EXPECT_EQ(storedRow(path, id),
              (std::vector<std::string>{"Bob_s _Tool_", "2", "It_s\nfine _really_", "integer", "42",
                                        "/home/o'neil/tools/it's.zip", "1_0", "Linux _all_",
                                        "O_Neil", "http://x/_a_", "http://y/_b_"}));
}

// Each box text is inserted as a new row and read back both as a number and by its storage class,
// so text that does not parse is still stored as the integer 0, never as text.
TEST_F(SoftRecordTest, SizeBoxTextIsStoredAsAWholeNumber) {
    struct Case {
        const char* box;
        long long stored;
    };
    // Blanks and tabs around the digits and a leading '+' are accepted. Any other character, a
    // decimal point or a value too large for a 64-bit integer gives 0, as do empty and blank
    // boxes.
    const Case cases[] = {{"42", 42}, {" 7 ", 7},   {" ", 0},  {"", 0},
                          {"abc", 0}, {"12abc", 0}, {"+5", 5}, {"99999999999999999999", 0},
                          {"0", 0},   {"1.5", 0},   {"\t9", 9}};
    OpenCatalogue db(path);
    for (const Case& c : cases) {
        // All eleven inserts share one catalogue, so the trace names the box text behind a
        // failure.
        SCOPED_TRACE(c.box);
        core::SoftFields f;
        f.SoftSize = c.box;
        const std::int64_t id = core::InsertSoftRecord(db.connection, 2, f);
        EXPECT_EQ(
            queryInt(path, "SELECT SoftSize FROM SoftDetail WHERE SoftID=" + std::to_string(id)),
            c.stored);
        EXPECT_EQ(queryInt(path,
                           "SELECT typeof(SoftSize)='integer' FROM SoftDetail WHERE "
                           "SoftID=" +
                               std::to_string(id)),
                  1);
    }
}

TEST_F(SoftRecordTest, UpdateWritesEveryTextAndKeepsTheType) {
    OpenCatalogue db(path);
    core::SoftFields first;
    first.SoftName = "Old";
    const std::int64_t id = core::InsertSoftRecord(db.connection, 2, first);
    // A second row with the same texts shows that the update reaches only the key it is given.
    const std::int64_t other = core::InsertSoftRecord(db.connection, 2, first);

    // The update is given no type, and the expected row keeps SoftChildID 2 from the insert.
    core::UpdateSoftRecord(db.connection, id, quotedFields());
    EXPECT_EQ(storedRow(path, id),
              (std::vector<std::string>{"Bob_s _Tool_", "2", "It_s\nfine _really_", "integer", "42",
                                        "/home/o'neil/tools/it's.zip", "1_0", "Linux _all_",
                                        "O_Neil", "http://x/_a_", "http://y/_b_"}));
    EXPECT_EQ(storedRow(path, other)[0], "Old");

    // A key that names no row changes nothing.
    core::UpdateSoftRecord(db.connection, 999, quotedFields());
    // Key 999 matches no row: the row count stays 2, and no row is added by the update.
    EXPECT_EQ(queryInt(path, "SELECT count(*) FROM SoftDetail"), 2);
    // Key 0 also matches no row, and the other record keeps its name.
    core::UpdateSoftRecord(db.connection, 0, quotedFields());
    EXPECT_EQ(storedRow(path, other)[0], "Old");
}

TEST_F(SoftRecordTest, LoadReadsEveryColumnAsTextAndClosesTheDataSet) {
    OpenCatalogue db(path);
    const std::int64_t id = core::InsertSoftRecord(db.connection, 2, quotedFields());
    // The texts come back as they were stored, with underscores in place of quotes, and the
    // integer size comes back as the text "42".
    const auto soft = core::LoadSoftRecord(db.data, id);
    ASSERT_TRUE(soft.has_value());
    EXPECT_EQ(soft->SoftName, "Bob_s _Tool_");
    EXPECT_EQ(soft->SoftIntro, "It_s\nfine _really_");
    EXPECT_EQ(soft->SoftSize, "42");
    EXPECT_EQ(soft->SoftAddress, "/home/o'neil/tools/it's.zip");
    EXPECT_EQ(soft->SoftVersion, "1_0");
    EXPECT_EQ(soft->SoftOS, "Linux _all_");
    EXPECT_EQ(soft->SoftAuthor, "O_Neil");
    EXPECT_EQ(soft->SoftHomePage, "http://x/_a_");
    EXPECT_EQ(soft->SoftDownLoad, "http://y/_b_");
    EXPECT_FALSE(db.data.Active());

    // A key with no row gives an empty optional, and the data set is closed on this path too.
    EXPECT_FALSE(core::LoadSoftRecord(db.data, 777).has_value());
    EXPECT_FALSE(db.data.Active());
}

TEST_F(SoftRecordTest, ARefusedInsertNamesTheCatalogueAndWritesNothing) {
    OpenCatalogue db(path);
    // Another program holds the catalogue locked past the busy timeout.
    sqlite3* other = nullptr;
    // A second SQLite connection takes an exclusive lock, which blocks the test connection from
    // writing.
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    // A try block is used instead of EXPECT_THROW so the message can be checked for the catalogue
    // path in double quotes.
    try {
        core::InsertSoftRecord(db.connection, 2, quotedFields());
        ADD_FAILURE() << "the insert went through a locked catalogue";
    } catch (const platform::DbError& e) {
        EXPECT_NE(std::string(e.what()).find("\"" + path + "\""), std::string::npos) << e.what();
    }
    // Rolling back releases the lock. The zero count that follows shows the refused insert wrote
    // nothing, and the next insert still gets key 1.
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_EQ(queryInt(path, "SELECT count(*) FROM SoftDetail"), 0);
    // Once the lock is gone the same connection works.
    EXPECT_EQ(core::InsertSoftRecord(db.connection, 2, quotedFields()), 1);
}

// The lock is released after 300 ms. The insert must wait for it and succeed, not throw.
TEST_F(SoftRecordTest, AShortLockIsWaitedFor) {
    OpenCatalogue db(path);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    // The thread uses the raw handle. It is closed only after join, so the COMMIT always runs on
    // an open connection.
    std::thread release([other] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    });
    EXPECT_NO_THROW(core::InsertSoftRecord(db.connection, 2, quotedFields()));
    release.join();
    sqlite3_close(other);
    EXPECT_EQ(queryInt(path, "SELECT count(*) FROM SoftDetail"), 1);
}

// The extension is the text after the last dot of the file name, and every match of it is removed,
// case-sensitively. For example, "x.tar.tar" gives "x", "Pic.JPG.jpg" keeps ".JPG", and
// ".txt.notes.txt" loses both ".txt" to give ".notes". A dot in a folder name, as in "/a.b/noext",
// is not an extension, and a trailing dot is removed.
TEST(SoftNameFromFileTest, DropsEveryOccurrenceOfTheExtension) {
    struct Case {
        const char* path;
        const char* name;
    };
    const Case cases[] = {
        {"/a/b/setup.exe", "setup"},
        {"/a/README", "README"},
        {"/a/x.tar.tar", "x"},
        {"/a/Pic.JPG.jpg", "Pic.JPG"},
        {"/a/.txt.notes.txt", ".notes"},
        {"/a/my tool 1.0.zip", "my tool 1.0"},
        {"/a.b/noext", "noext"},
        {"plain.txt", "plain"},
        {"/a/dot.", "dot"},
    };
    for (const Case& c : cases) EXPECT_EQ(core::SoftNameFromFile(c.path), c.name) << c.path;
}

// The match is case-sensitive. Replaced text is not scanned again, so a value that contains the
// marker leaves one copy and does not repeat.
TEST(ReplaceAllTest, ReplacesEveryOccurrenceWithLetterCaseCounting) {
    EXPECT_EQ(core::ReplaceAll("$RootDir and $RootDir", "$RootDir", "/r/"), "/r/ and /r/");
    EXPECT_EQ(core::ReplaceAll("$rootdir stays", "$RootDir", "/r/"), "$rootdir stays");
    EXPECT_EQ(core::ReplaceAll("none", "$RootDir", "/r/"), "none");
    // A value holding the marker is not replaced again.
    EXPECT_EQ(core::ReplaceAll("$RootDir", "$RootDir", "$RootDir/x"), "$RootDir/x");
}

// The cases show the joined text loses its leading blanks and control characters but keeps a
// trailing blank. Empty or blank-only arguments give "". Quotes and a leading '-' pass through as
// they are.
TEST(JoinCommandLineTest, JoinsArgumentsWithSingleBlanks) {
    struct Case {
        std::vector<std::string> args;
        const char* path;
    };
    const Case cases[] = {
        {{}, ""},
        {{"   "}, ""},
        {{"", ""}, ""},
        {{"/home/u/My File.txt"}, "/home/u/My File.txt"},
        {{"/home/u/My", "File.txt"}, "/home/u/My File.txt"},
        {{"/a.txt", "/b.txt"}, "/a.txt /b.txt"},
        {{" \t\x01/x.txt "}, "/x.txt "},
        {{"-rf"}, "-rf"},
        {{"/q/\"quoted\".txt"}, "/q/\"quoted\".txt"},
    };
    for (const Case& c : cases) EXPECT_EQ(core::JoinCommandLine(c.args), c.path);
}

// Rejected are a lone invalid byte, a cut-off sequence, an overlong form, a surrogate and a value
// past the last code point. A well-formed four-byte sequence is accepted.
TEST(IsValidUtf8Test, TellsCatalogueTextFromOtherBytes) {
    struct Case {
        std::string text;
        bool valid;
    };
    const Case cases[] = {
        {"/plain/ascii.txt", true},  {"/中文/软件.exe", true}, {"/x/\xff.txt", false},
        {"/x/\xc3", false},          {"\xc0\xaf", false},  // overlong '/'
        {"\xed\xa0\x80", false},                           // a surrogate
        {"\xf4\x90\x80\x80", false},                       // past the last code point
        {"\xf0\x9f\x98\x80", true},
    };
    for (const Case& c : cases) EXPECT_EQ(core::IsValidUtf8(c.text), c.valid) << c.text;
}

}  // namespace
