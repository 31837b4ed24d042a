/*
 * Tests the catalogue database layer through its public calls: taking the file path out of a
 * connection text, opening or refusing a file, running one statement with bound values, and
 * reading rows through a data set. Each test builds its own catalogue in a temporary folder with
 * makeCatalogue and opens it through OpenCatalogue or a bare Connection. Results are checked
 * through the layer and through queryInt, which reads the file by its path. A Connection must be
 * open before Execute or a DataSet's Open, and a DataSet must be opened from its SetCommandText
 * before any field is read. Failures arrive as DbError, and dbErrorOf gives a thrown error's
 * message so tests can look for the file, the statement or the reason in it.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

#include "platform/Database.h"
#include "platform/Process.h"
#include "support/CatalogueFixture.h"
#include "support/DbErrorOf.h"
#include "support/TempDir.h"

using catalogue_test::connectionText;
using catalogue_test::dbErrorOf;
using catalogue_test::makeCatalogue;
using catalogue_test::OpenCatalogue;
using catalogue_test::queryInt;
using catalogue_test::runSql;
using platform::Connection;
using platform::DataSet;
using platform::DbError;
using testing::HasSubstr;
using testing_support::TempDir;

namespace {

// ---------------------------------------------------------------------------
// Connection text

struct PathCase {
    // The whole connection text as a caller sets it.
    const char* text;
    // The path expected back. The cases show that the key matches in any letter case, that a
    // semicolon inside the path stays part of it, and that a text with no DRIVER part still gives
    // everything after DBQ=.
    const char* path;
};

class ConnectionTextPath : public testing::TestWithParam<PathCase> {};

TEST_P(ConnectionTextPath, TakesThePathBetweenDbqAndDriver) {
    EXPECT_EQ(platform::DatabasePathFromConnectionText(GetParam().text), GetParam().path);
}

// The second case keeps "a;b" as one folder, so the path is not cut at the first semicolon; the
// third keeps a blank and non-ASCII letters as they are.
INSTANTIATE_TEST_SUITE_P(
    Texts, ConnectionTextPath,
    testing::Values(
        PathCase{"DBQ=/home/u/Vostrel/englishdb.mdb;DRIVER={Microsoft Access Driver (*.mdb)};",
                 "/home/u/Vostrel/englishdb.mdb"},
        PathCase{"DBQ=/data/a;b/soft.mdb;DRIVER={Microsoft Access Driver (*.mdb)};",
                 "/data/a;b/soft.mdb"},
        PathCase{"dbq=/x/中文 db.mdb;driver={Microsoft Access Driver (*.mdb)};", "/x/中文 db.mdb"},
        PathCase{"DBQ=/x/y.mdb", "/x/y.mdb"}));

TEST(ConnectionText, WithoutADatabasePathIsRefused) {
    // An empty text, a text with no DBQ, and a text whose DBQ is empty all throw DbError rather
    // than giving back an empty path.
    for (const char* text : {"", "DRIVER={Microsoft Access Driver (*.mdb)};",
                             "DBQ=;DRIVER={Microsoft Access Driver (*.mdb)};"}) {
        EXPECT_THROW(platform::DatabasePathFromConnectionText(text), DbError) << text;
    }
}

// ---------------------------------------------------------------------------
// Connecting

struct BadFileCase {
    // Becomes the test's name suffix through the instantiation's name generator.
    const char* name;
    // Makes the file (or not); returns nothing.
    void (*make)(const std::string& path);
    // A piece the error must contain besides the path.
    const char* reason;
};

class ConnectFails : public testing::TestWithParam<BadFileCase> {};

TEST_P(ConnectFails, NamesTheFileAndLeavesItAsItWas) {
    TempDir dir;
    // The file lies alone in the test's own folder, so the folder count at the end sees only what
    // this test and the open made.
    const std::string path = dir.folder() + "englishdb.mdb";
    GetParam().make(path);
    // Existence and size are taken before connecting so that an open which creates or grows the
    // file is caught. For a missing file the size is 0 and is never compared.
    const bool existed = std::filesystem::exists(path);
    const auto sizeBefore = existed ? std::filesystem::file_size(path) : 0;

    Connection connection;
    connection.SetConnectionString(connectionText(path));
    const std::string error = dbErrorOf([&] { connection.Open(); });

    EXPECT_THAT(error, HasSubstr(path));
    EXPECT_THAT(error, HasSubstr(GetParam().reason));
    EXPECT_FALSE(connection.Connected());
    EXPECT_EQ(std::filesystem::exists(path), existed) << "no file may be created";
    if (existed) {
        EXPECT_EQ(std::filesystem::file_size(path), sizeBefore);
    }
    // Nothing beside it either (no journal left behind).
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), existed ? 1 : 0);
}

// The messages split two ways. A missing path says "does not exist". A file that exists but lacks
// the two tables, whether text, empty, another SQLite file or SoftType alone, says "no catalogue".
INSTANTIATE_TEST_SUITE_P(
    Files, ConnectFails,
    testing::Values(
        BadFileCase{"Missing", [](const std::string&) {}, "does not exist"},
        BadFileCase{"TextFile",
                    [](const std::string& p) {
                        std::ofstream(p) << "Just some text, nothing like a database.\n";
                    },
                    "no catalogue"},
        BadFileCase{"EmptyFile", [](const std::string& p) { std::ofstream{p}; }, "no catalogue"},
        BadFileCase{"SqliteWithoutTables",
                    [](const std::string& p) { runSql(p, "CREATE TABLE Other (A INTEGER);"); },
                    "no catalogue"},
        BadFileCase{"OnlyOneTable",
                    [](const std::string& p) {
                        // SoftType with only its key and no SoftDetail is still no catalogue, so
                        // both tables are needed before the shape is looked at.
                        runSql(p, "CREATE TABLE SoftType (TypeID INTEGER PRIMARY KEY);");
                    },
                    "no catalogue"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Connect, OpensACatalogueAndReopensAfterASwitch) {
    TempDir dir;
    // One row here and two in the second file, so the count after the switch shows which file is
    // open.
    const std::string first = makeCatalogue(dir, "INSERT INTO SoftType (TypeName) VALUES ('a');");
    const std::string second =
        makeCatalogue(dir, "INSERT INTO SoftType (TypeName) VALUES ('b'), ('c');", "chinesedb.mdb");

    Connection connection;
    connection.SetConnectionString(connectionText(first));
    connection.Open();
    EXPECT_TRUE(connection.Connected());
    EXPECT_EQ(connection.DatabasePath(), first);

    // Close comes before the new connection text is set, and Open then reads the second file.
    connection.Close();
    connection.SetConnectionString(connectionText(second));
    connection.Open();
    DataSet data(connection);
    data.SetCommandText("SELECT COUNT(*) AS N FROM SoftType");
    data.Open();
    EXPECT_EQ(data.FieldAsInteger("N"), 2);
}

TEST(Connect, UsesTheRollbackJournal) {
    TempDir dir;
    const std::string path = makeCatalogue(dir);
    // The file is put in WAL mode before the layer ever opens it.
    runSql(path, "PRAGMA journal_mode = WAL;");
    {
        OpenCatalogue db(path);
        db.connection.Execute("INSERT INTO SoftType (TypeName) VALUES ('x')");
    }
    // No "-wal" file is left beside the catalogue. The mode stored in the file also reads back as
    // "delete", so opening through the layer puts the file back on the rollback journal.
    EXPECT_FALSE(std::filesystem::exists(path + "-wal"));
    sqlite3* raw = nullptr;
    // A separate read-only handle reads the mode stored in the file, not a setting of the layer's
    // own connection.
    sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(raw, "PRAGMA journal_mode", -1, &stmt, nullptr);
    ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)), "delete");
    sqlite3_finalize(stmt);
    sqlite3_close(raw);
}

TEST(Connect, AWriteProtectedCatalogueOpensForReading) {
    // Root ignores the file's mode bits, so the DELETE below would succeed and the test would
    // prove nothing.
    if (geteuid() == 0) GTEST_SKIP() << "root writes through file permissions";
    TempDir dir;
    const std::string path = makeCatalogue(dir, "INSERT INTO SoftType (TypeName) VALUES ('a');");
    // Read bits for owner, group and others and no write bit anywhere.
    std::filesystem::permissions(path, std::filesystem::perms::owner_read |
                                           std::filesystem::perms::group_read |
                                           std::filesystem::perms::others_read);
    // Opening still succeeds and reads work. Only the DELETE fails, with SQLite's "readonly"
    // message, rather than the open failing.
    OpenCatalogue db(path);
    db.data.SetCommandText("SELECT TypeName FROM SoftType");
    db.data.Open();
    EXPECT_EQ(db.data.FieldAsString("TypeName"), "a");
    EXPECT_THAT(dbErrorOf([&] { db.connection.Execute("DELETE FROM SoftType"); }),
                HasSubstr("readonly"));
}

TEST(Connect, TwoProgramsShareTheFile) {
    TempDir dir;
    const std::string path = makeCatalogue(dir);
    // Two connections on one file stand for two programs using it at once.
    OpenCatalogue manager(path);
    OpenCatalogue quickAdd(path);

    // The manager holds a write lock for a moment; the quick-add tool's
    // insert waits for it instead of failing at once.
    ASSERT_EQ(sqlite3_exec(manager.connection.Handle(),
                           "BEGIN IMMEDIATE; INSERT INTO SoftType (TypeName) VALUES ('m');",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    // A second thread commits after 300 ms while the main thread sits in the quick-add insert. The
    // insert passes only because it waits out the manager's lock instead of failing at once.
    std::thread release([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        sqlite3_exec(manager.connection.Handle(), "COMMIT", nullptr, nullptr, nullptr);
    });
    EXPECT_NO_THROW(quickAdd.connection.Execute("INSERT INTO SoftDetail (SoftName) VALUES ('q')"));
    // Join before counting, so the manager's commit has surely happened.
    release.join();
    // One row in each table: the manager's committed row and the quick-add's.
    EXPECT_EQ(queryInt(path, "SELECT COUNT(*) FROM SoftType"), 1);
    EXPECT_EQ(queryInt(path, "SELECT COUNT(*) FROM SoftDetail"), 1);
}

// The stamp stays while nothing changes the file, whatever is read, and
// moves with every kind of change a window must see.
TEST(Connect, TheContentStampMovesWithEveryChange) {
    TempDir dir;
    const std::string path = makeCatalogue(dir, "INSERT INTO SoftType (TypeName) VALUES ('a');");
    OpenCatalogue manager(path);
    OpenCatalogue other(path);
    // Taken before any read, so that a read which moved the stamp would show.
    platform::ContentStamp stamp = manager.connection.CurrentStamp();
    DataSet data(manager.connection);
    data.SetCommandText("SELECT * FROM SoftType");
    data.Open();
    data.Close();
    EXPECT_EQ(manager.connection.CurrentStamp(), stamp) << "reading changes nothing";

    // The changes run in turn on one stamp. Each must move it away from the last value, and the
    // stamp must then hold still on a second look.
    const struct {
        const char* what;
        std::function<void()> change;
    } changes[] = {
        {"a row of its own",
         [&] { manager.connection.Execute("UPDATE SoftType SET TypeName = 'b'"); }},
        {"another program's commit",
         [&] { other.connection.Execute("UPDATE SoftType SET TypeName = 'c'"); }},
        {"opening again", [&] { manager.connection.Open(); }},
    };
    // "opening again" counts as a change: Open on an already open connection must give a new stamp
    // even though no row changed.
    for (const auto& c : changes) {
        SCOPED_TRACE(c.what);
        c.change();
        const platform::ContentStamp now = manager.connection.CurrentStamp();
        EXPECT_NE(now, stamp);
        EXPECT_EQ(manager.connection.CurrentStamp(), now);
        stamp = now;
    }
    // After Close, CurrentStamp throws DbError instead of giving back the last value.
    manager.connection.Close();
    EXPECT_THROW(manager.connection.CurrentStamp(), DbError);
}

// ---------------------------------------------------------------------------
// Statements

struct RefusedCase {
    const char* name;
    const char* sql;
    // Values bound to the ? marks in order.
    platform::DbParams params;
    // A piece the error must contain.
    const char* reason;
};

class RefusedStatement : public testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedStatement, RunsNothing) {
    TempDir dir;
    const std::string path = makeCatalogue(dir, "INSERT INTO SoftType (TypeName) VALUES ('keep');");
    OpenCatalogue db(path);

    // Both ways of running a text, Execute on the connection and Open on a data set, must refuse
    // it with the same reason.
    EXPECT_THAT(dbErrorOf([&] { db.connection.Execute(GetParam().sql, GetParam().params); }),
                HasSubstr(GetParam().reason));
    db.data.SetCommandText(GetParam().sql, GetParam().params);
    EXPECT_THAT(dbErrorOf([&] { db.data.Open(); }), HasSubstr(GetParam().reason));
    EXPECT_FALSE(db.data.Active());

    // SoftType keeps its row, SoftDetail stays empty and still exists, so neither the first
    // statement of a pair nor a DELETE or DROP after it ran.
    EXPECT_EQ(queryInt(path, "SELECT COUNT(*) FROM SoftType"), 1);
    EXPECT_EQ(queryInt(path, "SELECT COUNT(*) FROM SoftDetail"), 0);
    EXPECT_EQ(queryInt(path, "SELECT COUNT(*) FROM sqlite_master WHERE name = 'SoftDetail'"), 1);
}

// In the quote case the text closes its own quote after 'x', so what follows is a real second
// statement, and the trailing --') comments out the rest. Two ? marks with one value are refused
// instead of running. Blanks, a lone semicolon and a comment count as empty.
INSTANTIATE_TEST_SUITE_P(
    Texts, RefusedStatement,
    testing::Values(
        RefusedCase{"SecondStatement",
                    "INSERT INTO SoftDetail (SoftName) VALUES ('a'); DELETE FROM SoftType",
                    {},
                    "one statement"},
        RefusedCase{"SecondAfterBlanksAndComment",
                    "INSERT INTO SoftDetail (SoftName) VALUES ('a') ;\n -- next\n DROP TABLE "
                    "SoftDetail;",
                    {},
                    "one statement"},
        RefusedCase{"InjectedThroughAQuote",
                    "INSERT INTO SoftDetail (SoftName) VALUES ('x'); DROP TABLE SoftDetail; --')",
                    {},
                    "one statement"},
        RefusedCase{"SecondStatementInvalid",
                    "INSERT INTO SoftDetail (SoftName) VALUES ('a'); nonsense here",
                    {},
                    "one statement"},
        RefusedCase{"TooFewValues",
                    "INSERT INTO SoftDetail (SoftName, SoftOS) VALUES (?, ?)",
                    {std::string("a")},
                    "2 values"},
        RefusedCase{"Empty", "  ; -- nothing\n", {}, "empty"},
        RefusedCase{"Invalid", "INSERT INTO NoSuchTable VALUES (1)", {}, "no such table"}),
    [](const auto& info) { return std::string(info.param.name); });

// Some settings take effect while a statement is compiled, not when it runs.
// A refused text must leave the connection exactly as it was.
TEST(Statements, ARefusedTextChangesNoSetting) {
    TempDir dir;
    const std::string path = makeCatalogue(dir);
    OpenCatalogue db(path);
    const char* const texts[] = {
        "INSERT INTO SoftDetail (SoftName) VALUES ('x'); PRAGMA query_only = 1",
        "SELECT 1; PRAGMA case_sensitive_like = 1",
        "PRAGMA query_only = 1; SELECT 1",
        "PRAGMA case_sensitive_like = 1; SELECT 1",
    };
    for (const char* sql : texts) {
        EXPECT_THAT(dbErrorOf([&] { db.connection.Execute(sql); }), HasSubstr("one statement"))
            << sql;
        db.data.SetCommandText(sql);
        EXPECT_THAT(dbErrorOf([&] { db.data.Open(); }), HasSubstr("one statement")) << sql;
    }
    // Writes still work, so query_only was not set by any refused text.
    EXPECT_NO_THROW(db.connection.Execute("INSERT INTO SoftDetail (SoftName) VALUES ('Abc')"));
    // 'Abc' is found by '%abc%' only while LIKE ignores letter case, so case_sensitive_like was
    // not set either.
    db.data.SetCommandText("SELECT COUNT(*) AS N FROM SoftDetail WHERE SoftName LIKE '%abc%'");
    db.data.Open();
    EXPECT_EQ(db.data.FieldAsInteger("N"), 1);
}

// Semicolons and statement-like text inside quotes, brackets and comments
// belong to the one statement.
TEST(Statements, SemicolonsInsideQuotesAndCommentsAreNoSecondStatement) {
    TempDir dir;
    const std::string path = makeCatalogue(dir);
    OpenCatalogue db(path);
    // In order, the text holds a semicolon in a single-quoted text, a doubled quote and double
    // quotes in a text, column names quoted with brackets, double quotes and backticks, a block
    // comment and a line comment holding semicolons, and a last semicolon after a newline.
    db.connection.Execute(
        "INSERT INTO SoftDetail (SoftName, [SoftIntro], \"SoftOS\", `SoftAuthor`) VALUES "
        "('a; DROP TABLE SoftType', 'it''s; \"x\"', 'b;c', /* ; DELETE */ 'd') -- ; DELETE\n;");
    // The row holds the quoted texts whole, semicolons included.
    EXPECT_EQ(queryInt(path,
                       "SELECT COUNT(*) FROM SoftDetail WHERE SoftName = "
                       "'a; DROP TABLE SoftType' AND SoftIntro = 'it''s; \"x\"'"),
              1);
    // SoftType still exists, so the DROP inside the quoted text never ran.
    EXPECT_EQ(queryInt(path, "SELECT COUNT(*) FROM sqlite_master WHERE name = 'SoftType'"), 1);
}

TEST(Statements, ErrorsCarryTheStatementText) {
    TempDir dir;
    OpenCatalogue db(makeCatalogue(dir));
    const std::string sql = "UPDATE SoftDetail SET NoSuchColumn = 1";
    const std::string error = dbErrorOf([&] { db.connection.Execute(sql); });
    EXPECT_THAT(error, HasSubstr("no such column"));
    // The failing statement's own text is in the message, not only SQLite's reason.
    EXPECT_THAT(error, HasSubstr(sql));
}

TEST(Statements, TrailingSemicolonAndCommentAreFine) {
    TempDir dir;
    const std::string path = makeCatalogue(dir);
    OpenCatalogue db(path);
    db.connection.Execute("INSERT INTO SoftType (TypeName, FatherID) VALUES ('a', 0);");
    // Two trailing semicolons with only a blank between them still make one statement.
    db.connection.Execute("INSERT INTO SoftType (TypeName, FatherID) VALUES ('b', 0) ; ;");
    // A line comment and a block comment after the semicolon are also allowed.
    db.connection.Execute(
        "INSERT INTO SoftType (TypeName, FatherID) VALUES ('c', 0); -- done\n/* really */");
    EXPECT_EQ(queryInt(path, "SELECT COUNT(*) FROM SoftType"), 3);
    // The key of the last row inserted, the third.
    EXPECT_EQ(db.connection.LastInsertId(), 3);
}

TEST(Statements, AccessDeleteWithAsteriskIsAccepted) {
    // The DELETE * FROM form, in any letter case and spacing, deletes what DELETE FROM would: the
    // two rows with SoftChildID 1 go and one row is left.
    for (const char* sql : {"DELETE * FROM SoftDetail WHERE SoftChildID = 1",
                            "delete*from SoftDetail where SoftChildID=1",
                            "  Delete \t*\n  From SoftDetail WHERE SoftChildID = 1"}) {
        // A fresh catalogue for each text, since each one deletes rows.
        TempDir dir;
        const std::string path = makeCatalogue(
            dir,
            "INSERT INTO SoftDetail (SoftName, SoftChildID) VALUES ('a', 1), ('b', 1), "
            "('c', 2);");
        OpenCatalogue db(path);
        db.connection.Execute(sql);
        EXPECT_EQ(queryInt(path, "SELECT COUNT(*) FROM SoftDetail"), 1) << sql;
    }
}

// Every text column takes characters that would break a statement built by
// joining texts, and gives them back unchanged.
TEST(Statements, BoundTextsComeBackUnchanged) {
    TempDir dir;
    OpenCatalogue db(makeCatalogue(dir));
    // A quote, double quotes, a semicolon, percent and underscore (LIKE's wildcards), a backslash,
    // non-ASCII letters, a carriage return and a newline.
    const std::string tricky = "It's \"quoted\"; 100% 中文软件 ' OR 1=1 -- \\ _%\r\nline";

    db.connection.Execute("INSERT INTO SoftType (TypeName, TypeIntro, FatherID) VALUES (?, ?, ?)",
                          {tricky + "name", tricky + "intro", std::int64_t{0}});
    const std::vector<std::string> softColumns = {"SoftName",     "SoftIntro",   "SoftAddress",
                                                  "SoftVersion",  "SoftOS",      "SoftAuthor",
                                                  "SoftHomePage", "SoftDownLoad"};
    platform::DbParams params;
    // Each value ends in its own column's name, so a value landing in the wrong column shows in
    // the loop below.
    for (const auto& column : softColumns) params.emplace_back(tricky + column);
    // SoftChildID is last, matching the last column and the last ? mark.
    params.emplace_back(std::int64_t{1});
    db.connection.Execute(
        "INSERT INTO SoftDetail (SoftName, SoftIntro, SoftAddress, SoftVersion, SoftOS, "
        "SoftAuthor, SoftHomePage, SoftDownLoad, SoftChildID) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
        params);

    db.data.SetCommandText("SELECT * FROM SoftType WHERE TypeName = ?", {tricky + "name"});
    db.data.Open();
    ASSERT_EQ(db.data.RecordCount(), 1);
    EXPECT_EQ(db.data.FieldAsString("TypeName"), tricky + "name");
    EXPECT_EQ(db.data.FieldAsString("TypeIntro"), tricky + "intro");

    // Found by LIKE with the texts' own percent sign and letters bound too.
    db.data.SetCommandText("SELECT * FROM SoftDetail WHERE SoftIntro LIKE ?",
                           {std::string("%100% 中文%")});
    // The pattern is bound too, so its outer percent signs are wildcards and the inner "100%" does
    // not break the text.
    db.data.Open();
    // Exactly one row, so no other row matched and the one stored was found.
    ASSERT_EQ(db.data.RecordCount(), 1);
    for (const auto& column : softColumns) {
        EXPECT_EQ(db.data.FieldAsString(column), tricky + column) << column;
    }
    EXPECT_EQ(db.data.FieldAsInteger("SoftChildID"), 1);
}

// ---------------------------------------------------------------------------
// Data set

TEST(DataSetReading, CountsStepsAndReadsNamesWithoutRegardToCase) {
    TempDir dir;
    OpenCatalogue db(
        makeCatalogue(dir,
                      "INSERT INTO SoftDetail (SoftName, SoftSize, SoftDownLoad) VALUES "
                      "('a', 10, 'http://a'), ('b', 20, 'http://b'), ('c', 30, 'http://c');"));
    // Ordered by SoftID, so the rows come as a, b, c with keys 1 to 3.
    db.data.SetCommandText("select * from SoftDetail order by SoftID");
    db.data.Open();
    ASSERT_TRUE(db.data.Active());
    // The count is known right after Open, before any stepping.
    ASSERT_EQ(db.data.RecordCount(), 3);
    std::vector<std::string> seen;
    for (int i = 0; i < db.data.RecordCount(); ++i) {
        EXPECT_FALSE(db.data.Eof());
        // Names in any letter case read the same column, and the integer SoftSize reads back as
        // its digits.
        seen.push_back(db.data.FieldAsString("softname") + "," + db.data.FieldAsString("SOFTSIZE") +
                       "," + db.data.FieldAsString("SoftDownload") + "," +
                       std::to_string(db.data.FieldAsInteger("Softid")));
        db.data.Next();
    }
    EXPECT_TRUE(db.data.Eof());
    EXPECT_THAT(seen,
                testing::ElementsAre("a,10,http://a,1", "b,20,http://b,2", "c,30,http://c,3"));
    // Past the last row there is no current row to read.
    EXPECT_THAT(dbErrorOf([&] { db.data.FieldAsString("SoftName"); }), HasSubstr("SoftName"));
    // First goes back to the first row even after Eof.
    db.data.First();
    EXPECT_EQ(db.data.FieldAsString("SoftName"), "a");

    db.data.Close();
    EXPECT_FALSE(db.data.Active());
    // RecordCount on a closed data set throws rather than giving 0.
    EXPECT_THROW(db.data.RecordCount(), DbError);
}

TEST(DataSetReading, ReadBackOfANewKey) {
    TempDir dir;
    OpenCatalogue db(makeCatalogue(dir, "INSERT INTO SoftType (TypeName) VALUES ('a'), ('b');"));
    db.data.SetCommandText("SELECT MAX(TypeID) as TypeID1 FROM SoftType");
    db.data.Open();
    // The alias is read like any column name, in any letter case.
    EXPECT_EQ(db.data.FieldValueInteger("TypeID1"), 2);
    EXPECT_EQ(db.data.FieldValueInteger("typeid1"), 2);
}

TEST(DataSetReading, NullFailsTheCommonReadButNotTheOwnAccessors) {
    TempDir dir;
    OpenCatalogue db(makeCatalogue(dir));
    // An empty table still gives one row with a missing maximum.
    db.data.SetCommandText("SELECT MAX(TypeID) as TypeID1, NULL AS SoftIntro FROM SoftType");
    db.data.Open();
    ASSERT_EQ(db.data.RecordCount(), 1);
    // The common reads throw on NULL and name the column.
    EXPECT_THAT(dbErrorOf([&] { db.data.FieldAsInteger("TypeID1"); }), HasSubstr("TypeID1"));
    EXPECT_THAT(dbErrorOf([&] { db.data.FieldAsString("SoftIntro"); }), HasSubstr("SoftIntro"));
    // FieldValue reads give 0 and an empty text for NULL instead.
    EXPECT_EQ(db.data.FieldValueInteger("TypeID1"), 0);
    EXPECT_EQ(db.data.FieldValueString("SoftIntro"), "");
    // A missing column fails every way of reading and is named.
    EXPECT_THAT(dbErrorOf([&] { db.data.FieldValueString("SoftOS"); }), HasSubstr("SoftOS"));
    EXPECT_THAT(dbErrorOf([&] { db.data.FieldAsInteger("SoftOS"); }), HasSubstr("SoftOS"));
    EXPECT_FALSE(db.data.HasField("SoftOS"));
    EXPECT_TRUE(db.data.HasField("softintro"));
}

TEST(DataSetReading, IntegerReadsOfText) {
    TempDir dir;
    OpenCatalogue db(makeCatalogue(dir));
    db.data.SetCommandText(
        "SELECT '12' AS Whole, ' -7 ' AS Blanks, 'x1' AS Word, '' AS Empty, '1.5' AS Half");
    db.data.Open();
    // Digits read as a number, and blanks around a signed number are allowed: ' -7 ' gives -7.
    EXPECT_EQ(db.data.FieldAsInteger("Whole"), 12);
    EXPECT_EQ(db.data.FieldAsInteger("Blanks"), -7);
    // A word, an empty text and a fraction fail both integer reads. None is taken as 0 or rounded.
    for (const char* column : {"Word", "Empty", "Half"}) {
        EXPECT_THAT(dbErrorOf([&] { db.data.FieldAsInteger(column); }), HasSubstr(column));
        EXPECT_THROW(db.data.FieldValueInteger(column), DbError) << column;
    }
    // The text read of '1.5' is unchanged.
    EXPECT_EQ(db.data.FieldAsString("Half"), "1.5");
}

// Reading by a column's position gives what reading by its name gives, and
// its errors name the column the same way.
TEST(DataSetReading, ReadsByPositionAgreeWithReadsByName) {
    TempDir dir;
    OpenCatalogue db(makeCatalogue(dir));
    // UNION ALL gives a second row so that Next and the end of the rows can be checked.
    db.data.SetCommandText(
        "SELECT 'text' AS Words, 12 AS Number, ' -7 ' AS Blanks, 2.5 AS Half, NULL AS Missing, "
        "'x1' AS Word UNION ALL SELECT 'more', 13, '8', 1.0, NULL, 'y'");
    // Starts with left-over text, so a read that wrote nothing would show in the comparison.
    std::string out = "left over from before";
    // FieldIndex before Open fails with "not open".
    EXPECT_THAT(dbErrorOf([&] { db.data.FieldIndex("Words"); }), HasSubstr("not open"));
    db.data.Open();
    // Positions count from 0 and names match in any letter case.
    EXPECT_EQ(db.data.FieldIndex("words"), 0);
    EXPECT_EQ(db.data.FieldIndex("MISSING"), 4);
    EXPECT_THAT(dbErrorOf([&] { db.data.FieldIndex("SoftOS"); }), HasSubstr("SoftOS"));
    for (const char* column : {"Words", "Number", "Blanks", "Half", "Word"}) {
        const int at = db.data.FieldIndex(column);
        // The text read by position is written into out and compared with the read by name.
        db.data.FieldAsStringAt(at, out);
        EXPECT_EQ(out, db.data.FieldAsString(column)) << column;
    }
    EXPECT_EQ(db.data.FieldAsIntegerAt(1), 12);
    EXPECT_EQ(db.data.FieldAsIntegerAt(2), -7);
    // The NULL at position 4 gives 0 from the FieldValue read, while the As reads throw naming
    // "Missing".
    EXPECT_EQ(db.data.FieldValueIntegerAt(4), 0);
    EXPECT_THAT(dbErrorOf([&] { db.data.FieldAsIntegerAt(4); }), HasSubstr("Missing"));
    EXPECT_THAT(dbErrorOf([&] { db.data.FieldAsStringAt(4, out); }), HasSubstr("Missing"));
    EXPECT_THAT(dbErrorOf([&] { db.data.FieldAsIntegerAt(5); }), HasSubstr("Word"));
    // Position 6 is one past the last of the six columns.
    EXPECT_THROW(db.data.FieldAsIntegerAt(6), DbError);
    db.data.Next();
    db.data.FieldAsStringAt(0, out);
    EXPECT_EQ(out, "more");
    EXPECT_EQ(db.data.FieldAsIntegerAt(2), 8);
    db.data.Next();
    // After the second Next there is no current row, and a read by position says so.
    EXPECT_THAT(dbErrorOf([&] { db.data.FieldAsStringAt(0, out); }), HasSubstr("no current"));
}

// The editors store the size box as typed; the catalogue keeps a whole number.
TEST(DataSetReading, SizeTypedAsTextReadsAsAWholeNumber) {
    struct Case {
        const char* typed;
        std::int64_t stored;
    };
    // A blank, a word and an empty text give 0, and digits with or without blanks give their
    // number.
    const Case cases[] = {{" ", 0}, {"abc", 0}, {"", 0}, {"42", 42}, {" 15 ", 15}};
    TempDir dir;
    OpenCatalogue db(makeCatalogue(dir));
    for (const auto& c : cases) {
        // The typed text is bound as both name and size, so each row can be found again by what
        // was typed.
        db.connection.Execute("INSERT INTO SoftDetail (SoftName, SoftSize) VALUES (?, ?)",
                              {std::string(c.typed), std::string(c.typed)});
    }
    // And an edit of the size goes the same way.
    db.connection.Execute("INSERT INTO SoftDetail (SoftName, SoftSize) VALUES ('edited', 5)");
    // An update storing ' ' turns the size into 0 just like an insert does.
    db.connection.Execute("UPDATE SoftDetail SET SoftSize = ' ' WHERE SoftName = 'edited'");

    for (const auto& c : cases) {
        db.data.SetCommandText("SELECT SoftSize FROM SoftDetail WHERE SoftName = ?",
                               {std::string(c.typed)});
        db.data.Open();
        ASSERT_EQ(db.data.RecordCount(), 1);
        EXPECT_EQ(db.data.FieldAsInteger("SoftSize"), c.stored) << '"' << c.typed << '"';
        // The text read gives the stored number as digits, so " 15 " reads back as "15", not as
        // typed.
        EXPECT_EQ(db.data.FieldAsString("SoftSize"), std::to_string(c.stored));
    }
    db.data.SetCommandText("SELECT SoftSize FROM SoftDetail WHERE SoftName = 'edited'");
    db.data.Open();
    EXPECT_EQ(db.data.FieldAsInteger("SoftSize"), 0);
}

TEST(DataSetReading, AFailedOpenLeavesTheDataSetClosed) {
    TempDir dir;
    OpenCatalogue db(makeCatalogue(dir, "INSERT INTO SoftType (TypeName) VALUES ('a');"));
    db.data.SetCommandText("SELECT * FROM SoftType");
    db.data.Open();
    ASSERT_TRUE(db.data.Active());
    // A new text on an active data set, whose Open then fails.
    db.data.SetCommandText("SELECT * FROM NoSuchTable");
    EXPECT_THAT(dbErrorOf([&] { db.data.Open(); }), HasSubstr("NoSuchTable"));
    // The failed Open closes the data set and does not keep the earlier rows: Eof is true and a
    // field read throws.
    EXPECT_FALSE(db.data.Active());
    EXPECT_TRUE(db.data.Eof());
    EXPECT_THROW(db.data.FieldAsString("TypeName"), DbError);
}

TEST(DataSetReading, NeedsAnOpenConnection) {
    Connection connection;
    DataSet data(connection);
    data.SetCommandText("SELECT 1");
    // A data set on a connection that was never opened fails at Open with "not connected", and
    // Execute throws as well.
    EXPECT_THAT(dbErrorOf([&] { data.Open(); }), HasSubstr("not connected"));
    EXPECT_THROW(connection.Execute("SELECT 1"), DbError);
}

// ---------------------------------------------------------------------------

TEST(ProgramFolder, IsTheFolderOfTheRunningProgram) {
    const std::string folder = platform::ProgramFolder();
    ASSERT_FALSE(folder.empty());
    // Ends in a slash, so a file name can be appended directly.
    EXPECT_EQ(folder.back(), '/');
    // The running test program itself lies in that folder.
    EXPECT_TRUE(std::filesystem::exists(folder + "test_platform_db"));
}

}  // namespace
