// A statement compiled once and run for many rows.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "platform/Database.h"
#include "support/CatalogueFixture.h"
#include "support/TempDir.h"

namespace {

using catalogue_test::OpenCatalogue;

// The names hold quotes, SQL text and non-ASCII characters, and each comes back unchanged. The
// empty SoftType table at the end shows that the DROP TABLE text was stored as a value and never
// run.
TEST(PreparedCommand, RunsOnceForEveryRowWithItsOwnValues) {
    testing_support::TempDir dir;
    const std::string path = catalogue_test::makeCatalogue(dir);
    OpenCatalogue db(path);
    platform::PreparedCommand insert(
        db.connection,
        "INSERT INTO SoftDetail(SoftName,SoftChildID,SoftAddress,SoftSize)VALUES(?,?,?,?)");
    const std::string names[] = {"it's", "say \"hi\"", "'); DROP TABLE SoftType; --", "中文"};
    // Each call binds its four values to the ? markers in order and runs the same compiled
    // statement again.
    for (int i = 0; i < 4; ++i)
        insert.Execute({names[i], std::int64_t{i + 1}, "/d/" + names[i], std::int64_t{i * 10}});

    db.data.SetCommandText("SELECT * FROM SoftDetail ORDER BY SoftID");
    db.data.Open();
    ASSERT_EQ(db.data.RecordCount(), 4);
    for (int i = 0; i < 4; ++i, db.data.Next()) {
        EXPECT_EQ(db.data.FieldAsString("SoftName"), names[i]);
        EXPECT_EQ(db.data.FieldAsInteger("SoftChildID"), i + 1);
        EXPECT_EQ(db.data.FieldAsString("SoftAddress"), "/d/" + names[i]);
        EXPECT_EQ(db.data.FieldAsInteger("SoftSize"), i * 10);
    }
    EXPECT_EQ(catalogue_test::queryInt(path, "SELECT COUNT(*) FROM SoftType"), 0);
}

TEST(PreparedCommand, AFailingRowNamesTheStatementAndTheNextRowStillRuns) {
    testing_support::TempDir dir;
    const std::string path = catalogue_test::makeCatalogue(dir);
    OpenCatalogue db(path);
    // Planted by another program once the catalogue is open: a catalogue
    // holding a trigger of its own is refused at opening.
    catalogue_test::runSql(path,
                           "CREATE TRIGGER refuse BEFORE INSERT ON SoftType WHEN NEW.TypeName = "
                           "'bad' BEGIN SELECT RAISE(ABORT, 'not this one'); END;");
    // The error is expected to quote this exact text, so it is kept in one string for both the
    // command and the check.
    const std::string sql = "INSERT INTO SoftType(TypeName, TypeIntro, FatherID) VALUES(?,?,?)";
    platform::PreparedCommand insert(db.connection, sql);
    insert.Execute({"good", "good", std::int64_t{0}});
    try {
        insert.Execute({"bad", "bad", std::int64_t{0}});
        FAIL() << "the trigger refuses the row";
    } catch (const platform::DbError& e) {
        EXPECT_THAT(e.what(), testing::HasSubstr("not this one"));
        EXPECT_THAT(e.what(), testing::HasSubstr(sql));
    }
    // The refused row leaves the command usable. The call with one value for three markers throws,
    // so only good and after are stored.
    insert.Execute({"after", "after", std::int64_t{0}});
    EXPECT_THROW(insert.Execute({"too few"}), platform::DbError);
    EXPECT_EQ(catalogue_test::queryInt(path, "SELECT COUNT(*) FROM SoftType"), 2);
}

TEST(PreparedCommand, RefusesWhatExecuteRefuses) {
    testing_support::TempDir dir;
    const std::string path = catalogue_test::makeCatalogue(dir);
    OpenCatalogue db(path);
    // Two statements in one text, or an unknown table, are refused while the command is built,
    // before anything runs.
    EXPECT_THROW(
        platform::PreparedCommand(db.connection, "DELETE FROM SoftType; DELETE FROM SoftDetail"),
        platform::DbError);
    EXPECT_THROW(platform::PreparedCommand(db.connection, "INSERT INTO Nowhere VALUES(?)"),
                 platform::DbError);

    platform::PreparedCommand insert(
        db.connection, "INSERT INTO SoftType(TypeName, TypeIntro, FatherID) VALUES(?,?,?)");
    // Once its connection closes the command throws, and it keeps throwing after the connection
    // opens again, so neither call inserts a row.
    db.connection.Close();
    EXPECT_THROW(insert.Execute({"a", "a", std::int64_t{0}}), platform::DbError);
    db.connection.Open();
    EXPECT_THROW(insert.Execute({"a", "a", std::int64_t{0}}), platform::DbError);
    EXPECT_EQ(catalogue_test::queryInt(path, "SELECT COUNT(*) FROM SoftType"), 0);
}

}  // namespace
