// The folder import's walk and statements: order, what is taken from a
// folder and what is left out, names that need care, and stopping at a
// failure with everything before it kept.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/FolderImport.h"
#include "platform/Database.h"
#include "support/CatalogueFixture.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using testing::ElementsAre;
using testing::ElementsAreArray;

// Records every step of the walk as a line of text and hands out keys from 100.
class RecordingSink : public core::ImportSink {
public:
    std::int64_t InsertSoftType(const std::string& typeName, std::int64_t fatherId) override {
        // Ids are handed out in call order, so the first folder's type is 100 and the next is 101.
        // The soft lines quote these ids to show which folder each file landed in.
        const std::int64_t id = nextId++;
        log.push_back("type " + typeName + " under " + std::to_string(fatherId) + " -> " +
                      std::to_string(id));
        return id;
    }
    void InsertSoft(const std::string& softName, std::int64_t typeId, const std::string& address,
                    std::int32_t sizeKB) override {
        // sizeKB is logged as given. In the expected lines, 2500 bytes shows as 2K, 1500 bytes as
        // 1K and 0 bytes as 0K.
        log.push_back("soft " + softName + " in " + std::to_string(typeId) + " at " + address +
                      " " + std::to_string(sizeKB) + "K");
    }
    std::int64_t nextId = 100;
    std::vector<std::string> log;
};

// A folder tree under a temporary folder; paths relative to root().
class ImportTree : public testing::Test {
protected:
    // The walk builds its addresses from this root, which ends in a slash, so expected addresses
    // are root() plus the relative name.
    std::string root() const { return dir.folder() + "tree/"; }
    void file(const std::string& relative, std::size_t bytes = 0) {
        dir.write("tree/" + relative, std::string(bytes, 'x'));
    }
    void folder(const std::string& relative) { fs::create_directories(root() + relative); }
    // Type 12 is the import's starting type, and no progress callback is passed.
    std::vector<std::string> walk(std::int64_t typeId = 12) {
        RecordingSink sink;
        core::WalkFolderImport(root(), typeId, sink, nullptr);
        return sink.log;
    }

    testing_support::TempDir dir;
};

TEST_F(ImportTree, FilesFirstThenSubFoldersDepthFirst) {
    file("a.txt");
    file("b.txt", 2500);
    file("X/c.txt");
    folder("X/Y");
    folder("Z");
    RecordingSink sink;
    std::vector<std::string> progress;
    core::WalkFolderImport(root(), 12, sink,
                           [&](const std::string& name) { progress.push_back(name); });

    const std::string r = root();
    // A folder's files come before its sub-folders, and each sub-folder is finished before its
    // next sibling starts. Y and Z are empty but still get types.
    EXPECT_THAT(sink.log,
                ElementsAre("soft a.txt in 12 at " + r + "a.txt 0K",
                            "soft b.txt in 12 at " + r + "b.txt 2K", "type X under 12 -> 100",
                            "soft c.txt in 100 at " + r + "X/c.txt 0K", "type Y under 100 -> 101",
                            "type Z under 12 -> 102"));
    // Progress names only files, never folders.
    EXPECT_THAT(progress, ElementsAre("a.txt", "b.txt", "c.txt"));
}

TEST_F(ImportTree, FolderWithoutTrailingSlashIsTakenAsOne) {
    file("a.txt");
    RecordingSink sink;
    // Without the trailing slash the walk still reads tree as the folder and joins addresses with
    // exactly one slash.
    core::WalkFolderImport(dir.folder() + "tree", 3, sink, nullptr);
    EXPECT_THAT(sink.log, ElementsAre("soft a.txt in 3 at " + root() + "a.txt 0K"));
}

TEST_F(ImportTree, HiddenFilesComeHiddenFoldersStayOut) {
    file(".profile");
    file(".cache/inside.txt");
    file("Docs/.hidden-in-docs");
    const std::string r = root();
    // .profile is imported, while .cache and its contents are skipped with no type. A hidden file
    // inside an ordinary folder is imported.
    EXPECT_THAT(
        walk(),
        ElementsAre("soft .profile in 12 at " + r + ".profile 0K", "type Docs under 12 -> 100",
                    "soft .hidden-in-docs in 100 at " + r + "Docs/.hidden-in-docs 0K"));
}

TEST_F(ImportTree, LinksToFoldersAreNeverFollowed) {
    file("Docs/readme.txt", 1500);
    fs::create_directory_symlink(root() + "Docs", root() + "DocsAgain");
    fs::create_directory_symlink("..", root() + "Docs/up");  // a loop back to the top
    fs::create_symlink(root() + "Docs/readme.txt", root() + "readme-link.txt");
    fs::create_symlink(root() + "gone.txt", root() + "dangling.txt");
    const std::string r = root();
    // Links to files are imported as files and sorted with the rest. dangling.txt has no target
    // and shows 0K, and readme-link.txt reports its target's 1500 bytes as 1K. DocsAgain and
    // Docs/up, which are links to folders, produce neither a type nor a soft.
    EXPECT_THAT(walk(), ElementsAre("soft dangling.txt in 12 at " + r + "dangling.txt 0K",
                                    "soft readme-link.txt in 12 at " + r + "readme-link.txt 1K",
                                    "type Docs under 12 -> 100",
                                    "soft readme.txt in 100 at " + r + "Docs/readme.txt 1K"));
}

TEST_F(ImportTree, FifosSocketsAndDevicesAreSkippedWithoutOpeningThem) {
    file("plain.txt");
    folder("Pipes");
    // Opening a fifo for reading blocks until a writer comes: the walk would
    // hang here if it ever opened one.
    ASSERT_EQ(::mkfifo((root() + "Pipes/queue").c_str(), 0644), 0);
    ASSERT_EQ(::mkfifo((root() + "fifo.txt").c_str(), 0644), 0);
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(sock, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string socketPath = root() + "s.sock";
    // sun_path is a fixed array that must also hold the terminating null. The zero-initialised
    // address supplies that null, so the path must be strictly shorter than the array.
    ASSERT_LT(socketPath.size(), sizeof address.sun_path);
    std::copy(socketPath.begin(), socketPath.end(), address.sun_path);
    // bind creates the socket file inside the tree. The descriptor is closed only after the walk
    // has run.
    ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    fs::create_symlink("/dev/null", root() + "null-device");

    const std::string r = root();
    // Skipped entries leave no line at all. Pipes still gets its type although its only entry is
    // skipped, and null-device, a link to a device, is dropped.
    EXPECT_THAT(walk(), ElementsAre("soft plain.txt in 12 at " + r + "plain.txt 0K",
                                    "type Pipes under 12 -> 100"));
    ::close(sock);
}

TEST_F(ImportTree, NamesThatNeedCareArriveByteForByte) {
    const std::vector<std::string> names = {
        "it's.txt",     "say \"hi\".txt", "two  blanks .txt",  "line\nbreak.txt",
        "中文软件.exe", "semi;colon.txt", "percent%_under.txt"};
    for (const std::string& name : names) file(name);
    folder("O'Brien \"quoted\"");

    RecordingSink sink;
    core::WalkFolderImport(root(), 1, sink, nullptr);
    std::vector<std::string> sorted = names;
    // std::sort gives plain byte order, which the walk must follow, so the non-ASCII name comes
    // after all the ASCII ones.
    std::sort(sorted.begin(), sorted.end());
    std::vector<std::string> expected;
    for (const std::string& name : sorted)
        expected.push_back("soft " + name + " in 1 at " + root() + name + " 0K");
    // The folder's type comes after every file, under type 1, with its quotes and apostrophe
    // unchanged.
    expected.push_back("type O'Brien \"quoted\" under 1 -> 100");
    EXPECT_THAT(sink.log, ElementsAreArray(expected));
}

// A row whose name or address is not UTF-8 could not be opened, previewed or
// found by its caption: such files and folders stay out, and are counted.
TEST_F(ImportTree, NamesThatAreNotUtf8AreLeftOutAndCounted) {
    file("bad\xff\xfe.bin");
    file("Caf\xe9.txt");
    file("good.txt");
    file("Latin\xe9/inside.txt");
    file("Latin\xe9/Deeper/more.txt");
    file("Fine/cut\xe4\xb8.txt");
    file("Fine/kept.txt");
    file(".hidden\xff/never.txt");  // hidden: left out as any hidden folder
    RecordingSink sink;
    core::ImportCounts counts;
    std::vector<std::string> progress;
    core::WalkFolderImport(
        root(), 7, sink, [&](const std::string& name) { progress.push_back(name); }, &counts);
    const std::string r = root();
    EXPECT_THAT(sink.log, ElementsAre("soft good.txt in 7 at " + r + "good.txt 0K",
                                      "type Fine under 7 -> 100",
                                      "soft kept.txt in 100 at " + r + "Fine/kept.txt 0K"));
    EXPECT_THAT(progress, ElementsAre("good.txt", "kept.txt"));
    EXPECT_EQ(counts.softs, 2);
    EXPECT_EQ(counts.types, 1);
    // Four entries are left out: the two top-level files with invalid bytes, the folder Latin\xe9,
    // and the file in Fine whose name is not valid UTF-8. Latin\xe9 counts once, although it holds
    // a file and a sub-folder, and the hidden folder is not counted.
    EXPECT_EQ(counts.leftOut, 4);
}

TEST_F(ImportTree, AFolderThatCannotBeReadStopsTheWalkThere) {
    file("a.txt");
    file("B/b.txt");
    file("C/c.txt");
    const std::string blocked = root() + "B/";
    RecordingSink sink;
    // The reader is the walk's way of listing a folder, so wrapping ReadFolderEntries makes the
    // failure happen exactly at B. Folder paths reach the reader with a trailing slash, which is
    // why blocked ends in one.
    const core::FolderReader reader = [&](const std::string& folder) {
        if (folder == blocked) throw core::FolderReadError("Cannot read the folder \"B\".");
        return core::ReadFolderEntries(folder);
    };
    core::ImportCounts counts;
    // B's type is written before B is read, so that type stays. The exception then leaves the
    // walk, so C is never reached although it sorts after B.
    EXPECT_THROW(core::WalkFolderImport(root(), 5, sink, nullptr, &counts, reader),
                 core::FolderReadError);
    // The type for the unreadable folder exists; nothing after it was taken.
    EXPECT_THAT(sink.log,
                ElementsAre("soft a.txt in 5 at " + root() + "a.txt 0K", "type B under 5 -> 100"));
    // counts are updated as the walk goes, so they still describe the work done before the
    // exception.
    EXPECT_EQ(counts.softs, 1);
    EXPECT_EQ(counts.types, 1);
}

TEST_F(ImportTree, ReadingAFolderReportsWhyItFailed) {
    try {
        core::ReadFolderEntries(root() + "missing/");
        FAIL() << "a missing folder must not read as empty";
    } catch (const core::FolderReadError& e) {
        // The message carries both the path and the system's error text.
        EXPECT_THAT(e.what(), testing::HasSubstr(root() + "missing/"));
        EXPECT_THAT(e.what(), testing::HasSubstr("No such file or directory"));
    }
    file("plain.txt");
    // A file named as a folder fails as well, rather than reading as empty.
    EXPECT_THROW(core::ReadFolderEntries(root() + "plain.txt/"), core::FolderReadError);
}

TEST_F(ImportTree, AFolderWithoutReadingRightsIsAnError) {
    // An effective user id of 0 can read the locked folder, so the expected error would not occur
    // and the test is skipped.
    if (::geteuid() == 0) GTEST_SKIP() << "the owner of every right reads any folder";
    folder("Locked");
    fs::permissions(root() + "Locked", fs::perms::none);
    EXPECT_THROW(core::ReadFolderEntries(root() + "Locked/"), core::FolderReadError);
}

// The import on a real catalogue, in one transaction.
class CatalogueImport : public ImportTree {
protected:
    void SetUp() override {
        // Two types exist before each import: Tools is id 1 under 0, and Utilities is id 2 under
        // 1. Imports go under 2.
        db = catalogue_test::makeCatalogue(
            dir,
            "INSERT INTO SoftType (TypeName, TypeIntro, FatherID) VALUES ('Tools','T',0);\n"
            "INSERT INTO SoftType (TypeName, TypeIntro, FatherID) VALUES ('Utilities','U',1);\n");
    }
    long long count(const std::string& sql) const { return catalogue_test::queryInt(db, sql); }
    // Rows as "name|type|address|size|other columns" from a second connection.
    std::vector<std::string> softs() const {
        // Rows are read through a second connection, so the test sees what another connection
        // sees, not the import's own view.
        catalogue_test::OpenCatalogue other(db);
        other.data.SetCommandText("SELECT * FROM SoftDetail ORDER BY SoftID");
        other.data.Open();
        std::vector<std::string> rows;
        for (; !other.data.Eof(); other.data.Next()) {
            std::string rest;
            // The six descriptive columns are joined, and every expected row ends with "|" and
            // nothing after it, so all six must read as empty strings.
            for (const char* column : {"SoftIntro", "SoftVersion", "SoftOS", "SoftAuthor",
                                       "SoftHomePage", "SoftDownLoad"})
                rest += other.data.FieldAsString(column);
            rows.push_back(other.data.FieldAsString("SoftName") + "|" +
                           std::to_string(other.data.FieldAsInteger("SoftChildID")) + "|" +
                           other.data.FieldAsString("SoftAddress") + "|" +
                           std::to_string(other.data.FieldAsInteger("SoftSize")) + "|" + rest);
        }
        return rows;
    }
    std::vector<std::string> types() const {
        catalogue_test::OpenCatalogue other(db);
        other.data.SetCommandText("SELECT * FROM SoftType ORDER BY TypeID");
        other.data.Open();
        std::vector<std::string> rows;
        for (; !other.data.Eof(); other.data.Next()) {
            rows.push_back(std::to_string(other.data.FieldAsInteger("TypeID")) + " " +
                           other.data.FieldAsString("TypeName") + "/" +
                           other.data.FieldAsString("TypeIntro") + " under " +
                           std::to_string(other.data.FieldAsInteger("FatherID")));
        }
        return rows;
    }
    // True when another connection can write: no transaction was left open.
    // Another program can write: with SQLite directly, since a catalogue
    // holding a trigger a test planted is refused at opening.
    void expectNoOpenTransaction() const {
        // The update needs to write. It fails if the import left a transaction holding the
        // catalogue.
        EXPECT_NO_THROW(
            catalogue_test::runSql(db, "UPDATE SoftType SET TypeIntro = 'T' WHERE TypeID = 1"));
    }

    std::string db;
};

TEST_F(CatalogueImport, RowsHoldNameTypeAddressAndSizeAndNothingElse) {
    file("setup.exe", 1534999);
    file("it's here.txt", 999);
    file("Sub'folder/inner.txt", 1000);
    folder("Empty");
    catalogue_test::OpenCatalogue open(db);
    // Sizes are bytes divided by 1000 and rounded down: 1534999 gives 1534, 999 gives 0 and 1000
    // gives 1.
    const core::ImportCounts counts = core::ImportFolder(open.connection, root(), 2, nullptr);
    EXPECT_EQ(counts.softs, 3);
    EXPECT_EQ(counts.types, 2);

    const std::string r = root();
    EXPECT_THAT(softs(), ElementsAre("it's here.txt|2|" + r + "it's here.txt|0|",
                                     "setup.exe|2|" + r + "setup.exe|1534|",
                                     "inner.txt|4|" + r + "Sub'folder/inner.txt|1|"));
    // Each new type takes the folder name as both name and intro and is numbered after the
    // fixture's two. Empty gets 3 and Sub'folder gets 4, and the apostrophes arrive intact.
    EXPECT_THAT(types(), ElementsAre("1 Tools/T under 0", "2 Utilities/U under 1",
                                     "3 Empty/Empty under 2", "4 Sub'folder/Sub'folder under 2"));
    expectNoOpenTransaction();
}

struct FailureCase {
    const char* label;
    const char* trigger;  // makes one statement fail
    // The number of SoftDetail rows left after the failure.
    int softsKept;
    int typesKept;  // besides the two of the fixture
};

class CatalogueImportFailure : public CatalogueImport,
                               public testing::WithParamInterface<FailureCase> {};

TEST_P(CatalogueImportFailure, StopsAtTheFailingStatementAndKeepsWhatCameBefore) {
    // a.txt, b.txt, then X (c.txt, bad.txt, d.txt), then Z (z.txt).
    file("a.txt");
    file("b.txt");
    file("X/bad.txt");
    file("X/c.txt");
    file("X/d.txt");
    file("Z/z.txt");
    catalogue_test::OpenCatalogue open(db);
    // Planted once the catalogue is open, as another program may.
    catalogue_test::runSql(db, GetParam().trigger);
    std::vector<std::string> progress;
    try {
        core::ImportFolder(open.connection, root(), 2,
                           [&](const std::string& name) { progress.push_back(name); });
        FAIL() << "the failing statement must stop the import";
    } catch (const platform::DbError& e) {
        // The trigger's RAISE text reaches the DbError message, which shows the failure came from
        // the planted statement.
        EXPECT_THAT(e.what(), testing::HasSubstr("refused here"));
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM SoftDetail"), GetParam().softsKept);
    EXPECT_EQ(count("SELECT COUNT(*) FROM SoftType"), 2 + GetParam().typesKept);
    expectNoOpenTransaction();
    // The same connection goes on working.
    EXPECT_NO_THROW(open.connection.Execute("DELETE FROM SoftDetail WHERE SoftName = 'a.txt'"));
}

// Sorted by bytes, the walk runs a.txt, b.txt, type X, then bad.txt, c.txt, d.txt, then type Z and
// z.txt. If bad.txt is refused, two softs and X remain. If Z is refused, five softs and X remain.
// If every soft is refused, nothing remains.
INSTANTIATE_TEST_SUITE_P(
    Statements, CatalogueImportFailure,
    testing::Values(
        FailureCase{"soft",
                    "CREATE TRIGGER refuse BEFORE INSERT ON SoftDetail WHEN NEW.SoftName = "
                    "'bad.txt' BEGIN SELECT RAISE(ABORT, 'refused here'); END;",
                    2, 1},
        FailureCase{"type",
                    "CREATE TRIGGER refuse BEFORE INSERT ON SoftType WHEN NEW.TypeName = 'Z' "
                    "BEGIN SELECT RAISE(ABORT, 'refused here'); END;",
                    5, 1},
        FailureCase{"first",
                    "CREATE TRIGGER refuse BEFORE INSERT ON SoftDetail "
                    "BEGIN SELECT RAISE(ABORT, 'refused here'); END;",
                    0, 0}),
    [](const testing::TestParamInfo<FailureCase>& info) { return info.param.label; });

TEST_F(CatalogueImport, AFolderReadFailureKeepsTheRowsBeforeIt) {
    file("a.txt");
    file("B/b.txt");
    catalogue_test::OpenCatalogue open(db);
    const core::FolderReader reader = [&](const std::string& folder) {
        if (folder == root() + "B/") throw core::FolderReadError("Cannot read the folder B.");
        return core::ReadFolderEntries(folder);
    };
    // B's type row is written before B is read, and the rows written before the exception stay in
    // the catalogue, just as when a statement fails.
    EXPECT_THROW(core::ImportFolder(open.connection, root(), 2, nullptr, reader),
                 core::FolderReadError);
    EXPECT_THAT(softs(), ElementsAre("a.txt|2|" + root() + "a.txt|0|"));
    EXPECT_THAT(types(),
                ElementsAre("1 Tools/T under 0", "2 Utilities/U under 1", "3 B/B under 2"));
    expectNoOpenTransaction();
}

TEST_F(CatalogueImport, LeftOutNamesAreCountedAndAFolderPathThatIsNotUtf8ImportsNothing) {
    file("ok.txt");
    file("no\xff.txt");
    catalogue_test::OpenCatalogue open(db);
    const core::ImportCounts counts = core::ImportFolder(open.connection, root(), 2, nullptr);
    EXPECT_EQ(counts.softs, 1);
    EXPECT_EQ(counts.leftOut, 1);
    EXPECT_THAT(softs(), ElementsAre("ok.txt|2|" + root() + "ok.txt|0|"));

    file("Dos\xe9/a.txt");
    try {
        // A starting folder whose path is not valid UTF-8 is refused as a whole with a
        // FolderReadError, unlike names inside the tree, which are only left out.
        core::ImportFolder(open.connection, root() + "Dos\xe9/", 2, nullptr);
        FAIL() << "a folder whose path is not UTF-8 must not be imported";
    } catch (const core::FolderReadError& e) {
        EXPECT_THAT(e.what(), testing::HasSubstr("not UTF-8"));
    }
    // The counts stay at the first import's single soft and the fixture's two types.
    EXPECT_EQ(count("SELECT COUNT(*) FROM SoftDetail"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM SoftType"), 2);
    expectNoOpenTransaction();
}

TEST_F(CatalogueImport, AMissingFolderImportsNothing) {
    catalogue_test::OpenCatalogue open(db);
    // A missing starting folder fails on its first read, so no type or soft is written.
    EXPECT_THROW(core::ImportFolder(open.connection, root() + "nowhere/", 2, nullptr),
                 core::FolderReadError);
    EXPECT_EQ(count("SELECT COUNT(*) FROM SoftDetail"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM SoftType"), 2);
    expectNoOpenTransaction();
}

}  // namespace
