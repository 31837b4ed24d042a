// The assembled program folder: what the programs expect to find beside
// them, and the catalogues built from SQL text.

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <QImage>
#include <QImageReader>
#include <QString>
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "build/SqliteFixture.h"
#include "platform/Database.h"
#include "platform/Profile.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using namespace build_tests;
using testing_support::programDir;
using testing_support::readFile;
using testing_support::sourceDataDir;

// Each byte goes through unsigned char because std::tolower is undefined for the negative values a
// plain char can hold.
std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// Only .mdb files directly in the program folder count. They are sorted so that every run reports
// them in the same order.
std::vector<fs::path> builtCatalogues() {
    std::vector<fs::path> out;
    for (const auto& entry : fs::directory_iterator(programDir())) {
        if (entry.is_regular_file() && entry.path().extension() == ".mdb") {
            out.push_back(entry.path());
        }
    }
    std::sort(out.begin(), out.end());
    return out;
}

TEST(ProgramFolder, HoldsWhatTheProgramsReadAtRunTime) {
    const std::vector<std::string> files = {
        "Language/language.ini",
        "CDCollects/index.dat",
        "icons/FileNotExists.ico",
        "icons/Directory.ico",
        "htmlresources/template_Export.htm",
        "htmlresources/QuilloryTemplate.htm",
        "htmlresources/index.htm",
        "htmlresources/fav2.js",
        "htmlresources/fav2.css",
        "htmlresources/foldericon.gif",
        "htmlresources/fileicon.gif",
        "htmlresources/right.htm",
        "htmlresources/htmlup.htm",
    };
    for (const auto& file : files) {
        EXPECT_TRUE(fs::is_regular_file(programDir() + file)) << file;
    }
    // For cdr the test requires only that the folder exists; nothing inside it is checked.
    EXPECT_TRUE(fs::is_directory(programDir() + "cdr")) << "cdr/";
}

TEST(ProgramFolder, IsWritableThroughout) {
    // The programs keep their settings, catalogues and CD collections here.
    // Permission bits, not access(): the tests may run as root.
    auto ownerWritable = [](const fs::path& p) {
        struct stat st {};
        // lstat examines a link itself rather than what it points to. The check looks only at the
        // owner's write bit.
        return ::lstat(p.c_str(), &st) == 0 && (st.st_mode & S_IWUSR);
    };
    EXPECT_TRUE(ownerWritable(programDir()));
    // The recursive iterator does not descend through directory links by default, and links
    // themselves are skipped below.
    for (const auto& entry : fs::recursive_directory_iterator(programDir())) {
        if (entry.is_symlink()) continue;
        EXPECT_TRUE(ownerWritable(entry.path())) << entry.path();
    }
}

TEST(ProgramFolder, PicturesDecode) {
    struct Case {
        const char* file;
        std::vector<int> sizes;  // every size the file must hold
    };
    const std::vector<Case> cases = {
        {"icons/FileNotExists.ico", {16, 32}},
        {"icons/Directory.ico", {16, 32}},
        {"htmlresources/foldericon.gif", {16}},
        {"htmlresources/fileicon.gif", {16}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        QImageReader reader(QString::fromStdString(programDir() + c.file));
        ASSERT_TRUE(reader.canRead()) << reader.errorString().toStdString();
        std::vector<int> found;
        // imageCount can report 0 when the count is unknown. Taking the maximum with 1 means at
        // least the first image is always read.
        const int count = std::max(reader.imageCount(), 1);
        for (int i = 0; i < count; ++i) {
            // Jumping to image 0 may be refused by a reader that cannot jump. The first image is
            // read from the start anyway, so only later jumps must succeed.
            ASSERT_TRUE(reader.jumpToImage(i) || i == 0);
            const QImage image = reader.read();
            ASSERT_FALSE(image.isNull()) << reader.errorString().toStdString();
            // Every image must be square, so its width serves as its size. An icon holding 16 and
            // 32 pixel images gives found = {16, 32}.
            EXPECT_EQ(image.width(), image.height());
            found.push_back(image.width());
        }
        for (int size : c.sizes) {
            EXPECT_NE(std::find(found.begin(), found.end(), size), found.end()) << size;
        }
    }
}

TEST(ProgramFolder, PageTemplatesHoldTheirPlaceholders) {
    const std::string dir = programDir() + "htmlresources/";
    // Both export templates carry the tag the export replaces.
    for (const char* file : {"template_Export.htm", "QuilloryTemplate.htm"}) {
        // The text is lowercased, so the tag matches in any letter case.
        EXPECT_NE(lower(readFile(dir + file)).find("<quillory>"), std::string::npos) << file;
    }
    // The CD search page is this text, then the results, then "</body></html>".
    const std::string up = lower(readFile(dir + "htmlup.htm"));
    EXPECT_NE(up.find("<body"), std::string::npos);
    // htmlup.htm must open the body but never close it, because the page adds the results and then
    // closes the body itself.
    EXPECT_EQ(up.find("</body>"), std::string::npos);
    // The menu the export generates names the right-hand frame "right".
    EXPECT_NE(readFile(dir + "index.htm").find("name=\"right\""), std::string::npos);
}

TEST(ProgramFolder, EveryCatalogueSourceIsBuilt) {
    const fs::path sources = sourceDataDir() + "catalogues";
    int count = 0;
    // A missing catalogues folder leaves the count at 0 and fails below, rather than making
    // directory_iterator throw.
    if (fs::is_directory(sources)) {
        for (const auto& entry : fs::directory_iterator(sources)) {
            if (entry.path().extension() != ".sql") continue;
            ++count;
            // A built catalogue takes the source's stem plus ".mdb" and sits directly in the
            // program folder.
            const fs::path built = programDir() + entry.path().stem().string() + ".mdb";
            EXPECT_TRUE(fs::is_regular_file(built)) << built;
        }
    }
    EXPECT_GT(count, 0) << "no catalogue source in " << sources;
}

TEST(ProgramFolder, EveryLanguageNamesAnExistingCatalogue) {
    const platform::ProfileFile index(programDir() + "Language/language.ini");
    // The keys of LanguageList are language names, and each one needs a Language/<name>.ini beside
    // the index.
    const auto languages = index.ReadSectionKeys("LanguageList");
    ASSERT_FALSE(languages.empty());
    for (const auto& language : languages) {
        SCOPED_TRACE(language);
        const fs::path file = programDir() + "Language/" + language + ".ini";
        ASSERT_TRUE(fs::is_regular_file(file)) << file;
        const platform::ProfileFile languageFile(file);
        const std::string database =
            languageFile.ReadString("Database", "Database", "englishdb.mdb");
        EXPECT_TRUE(fs::is_regular_file(programDir() + database)) << database;
    }
}

// One column as PRAGMA table_info gives it: name, type, not null, default,
// primary key.
std::vector<std::vector<std::string>> columnsOf(sqlite3* db, const std::string& table) {
    auto out = rows(db, "PRAGMA table_info(" + table + ")");
    for (auto& row : out) row.erase(row.begin());  // the column number
    return out;
}

TEST(ProgramFolder, CataloguesFollowTheSchemaAndHoldNoNull) {
    // The schema as data/schema.sql makes it, for comparison.
    sqlite3* raw = nullptr;
    // The reference schema lives in an in-memory database, so each catalogue is compared with
    // schema.sql rather than with another catalogue.
    ASSERT_EQ(sqlite3_open(":memory:", &raw), SQLITE_OK);
    Db reference(raw);
    const std::string schema = readFile(sourceDataDir() + "schema.sql");
    // sqlite3_exec runs every statement in the file in turn and stops at the first error.
    ASSERT_EQ(sqlite3_exec(reference.get(), schema.c_str(), nullptr, nullptr, nullptr), SQLITE_OK)
        << sqlite3_errmsg(reference.get());

    const auto catalogues = builtCatalogues();
    ASSERT_FALSE(catalogues.empty()) << "no catalogue in " << programDir();
    for (const auto& file : catalogues) {
        SCOPED_TRACE(file.string());
        Db db = openReadOnly(file.string());
        ASSERT_TRUE(db);
        EXPECT_EQ(value(db.get(), "PRAGMA integrity_check"), "ok");
        // One self-contained file that can be copied and read from a disc.
        EXPECT_EQ(value(db.get(), "PRAGMA journal_mode"), "delete");

        for (const std::string table : {"SoftType", "SoftDetail"}) {
            SCOPED_TRACE(table);
            const auto columns = columnsOf(db.get(), table);
            ASSERT_FALSE(columns.empty()) << "table missing";
            // The columns must match the reference one for one and in the same order, types and
            // constraints included.
            EXPECT_EQ(columns, columnsOf(reference.get(), table));
            // Every reader expects a value in every column it reads.
            for (const auto& column : columns) {
                EXPECT_EQ(value(db.get(), "SELECT COUNT(*) FROM " + table + " WHERE " + column[0] +
                                              " IS NULL"),
                          "0")
                    << column[0];
            }
        }
        // SQLite lets a column hold a value of any type, so SoftSize is checked value by value to
        // be stored as an integer.
        EXPECT_EQ(value(db.get(),
                        "SELECT COUNT(*) FROM SoftDetail WHERE typeof(SoftSize) <> "
                        "'integer'"),
                  "0");
        // Items the tree could never show: a soft under a missing type, a type
        // under a missing parent.
        EXPECT_EQ(value(db.get(),
                        "SELECT group_concat(SoftID) FROM SoftDetail WHERE SoftChildID "
                        "NOT IN (SELECT TypeID FROM SoftType)"),
                  "<NULL>");
        // A FatherID of 0 is exempt, since such a type has no parent to find.
        EXPECT_EQ(value(db.get(),
                        "SELECT group_concat(TypeID) FROM SoftType WHERE FatherID <> 0 "
                        "AND FatherID NOT IN (SELECT TypeID FROM SoftType)"),
                  "<NULL>");
    }
}

// The programs open every catalogue the build makes: its shape passes the
// check made at opening.
TEST(ProgramFolder, CataloguesPassTheCheckAtOpening) {
    const auto catalogues = builtCatalogues();
    ASSERT_FALSE(catalogues.empty()) << "no catalogue in " << programDir();
    for (const auto& file : catalogues) {
        SCOPED_TRACE(file.string());
        platform::Connection connection;
        connection.SetConnectionString("DBQ=" + file.string() + ";");
        // The connection is opened exactly as the programs open a catalogue, by a DBQ connection
        // string. It must neither throw nor be left unconnected.
        EXPECT_NO_THROW(connection.Open());
        EXPECT_TRUE(connection.Connected());
    }
}

}  // namespace
