// The forward-only reader: rows as the database gives them, one at a time,
// under the same rules as every other statement.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/RowReader.h"
#include "support/CatalogueFixture.h"
#include "support/DbErrorOf.h"
#include "support/TempDir.h"

namespace {

using catalogue_test::dbErrorOf;
using catalogue_test::OpenCatalogue;
using testing::HasSubstr;

// Shows the reader's conversions. FieldIndex ignores letter case, and NULLIF turns a SoftChildID
// of 0 and a SoftVersion of 'none' into NULL. SoftSize / 2.0 yields reals, so a size of 10 reads
// as the text "5" and a size of 5 reads as "2.5".
TEST(RowReader, ReadsEveryRowInOrderWithTheDataSetsReadings) {
    testing_support::TempDir dir;
    const std::string path = catalogue_test::makeCatalogue(
        dir,
        "INSERT INTO SoftDetail (SoftName, SoftChildID, SoftSize, SoftVersion) "
        "VALUES ('it''s', 1, 10, ' +42 ');\n"
        "INSERT INTO SoftDetail (SoftName, SoftChildID, SoftSize, SoftVersion) "
        "VALUES ('中文', 2, 5, 'none');\n"
        "INSERT INTO SoftDetail (SoftName, SoftChildID, SoftSize, SoftVersion) "
        "VALUES ('x', 0, 30, 'v1');\n");
    OpenCatalogue db(path);
    // The bound value looks like SQL but is only compared as text, so all three rows pass the
    // WHERE and the final count stays 3.
    platform::RowReader reader(db.connection,
                               "SELECT SoftName, NULLIF(SoftChildID, 0) AS SoftChildID, SoftSize / "
                               "2.0 AS SoftSize, NULLIF(SoftVersion, 'none') AS SoftVersion "
                               "FROM SoftDetail "
                               "WHERE SoftName <> ? ORDER BY SoftID",
                               {std::string("'); DELETE FROM SoftDetail; --")});
    const int name = reader.FieldIndex("softname");
    const int type = reader.FieldIndex("SOFTCHILDID");
    const int size = reader.FieldIndex("SoftSize");
    const int version = reader.FieldIndex("SoftVersion");
    // Reused as the output of every FieldAsStringAt call.
    std::string text;
    ASSERT_TRUE(reader.Next());
    reader.FieldAsStringAt(name, text);
    EXPECT_EQ(text, "it's");
    // The text ' +42 ' reads as 42, so surrounding spaces and a plus sign are accepted.
    EXPECT_EQ(reader.FieldAsIntegerAt(version), 42);
    reader.FieldAsStringAt(size, text);
    EXPECT_EQ(text, "5");
    ASSERT_TRUE(reader.Next());
    reader.FieldAsStringAt(name, text);
    EXPECT_EQ(text, "中文");
    EXPECT_EQ(reader.FieldAsIntegerAt(type), 2);
    reader.FieldAsStringAt(size, text);
    EXPECT_EQ(text, "2.5");
    // The real 2.5 read as a whole number gives 3.
    EXPECT_EQ(reader.FieldAsIntegerAt(size), 3);
    EXPECT_THAT(dbErrorOf([&] { reader.FieldAsStringAt(version, text); }),
                HasSubstr("\"SoftVersion\" holds no value"));
    ASSERT_TRUE(reader.Next());
    // FieldValueIntegerAt gives 0 for NULL, where FieldAsIntegerAt throws.
    EXPECT_EQ(reader.FieldValueIntegerAt(type), 0);
    EXPECT_THAT(dbErrorOf([&] { reader.FieldAsIntegerAt(type); }), HasSubstr("holds no value"));
    EXPECT_THAT(dbErrorOf([&] { reader.FieldAsIntegerAt(version); }),
                HasSubstr("holds \"v1\", which is no whole number"));
    // Past the last row, Next keeps returning false and reading a field throws.
    EXPECT_FALSE(reader.Next());
    EXPECT_FALSE(reader.Next());
    EXPECT_EQ(reader.RowsRead(), 3u);
    EXPECT_THAT(dbErrorOf([&] { reader.FieldAsStringAt(name, text); }),
                HasSubstr("no current record"));
    EXPECT_THAT(dbErrorOf([&] { reader.FieldIndex("SoftIntro"); }),
                HasSubstr("\"SoftIntro\" not found"));
    EXPECT_EQ(catalogue_test::queryInt(path, "SELECT COUNT(*) FROM SoftDetail"), 3);
}

// What the data set and Execute refuse, the reader refuses before anything
// runs; a step that fails names the statement, and the rows
// before it were read.
TEST(RowReader, RefusesWhatTheDataSetRefusesAndAFailingStepNamesTheStatement) {
    testing_support::TempDir dir;
    const std::string path =
        catalogue_test::makeCatalogue(dir,
                                      "INSERT INTO SoftType (TypeName) VALUES ('a');\n"
                                      "INSERT INTO SoftType (TypeName) VALUES ('b');\n"
                                      "INSERT INTO SoftType (TypeName) VALUES ('c');\n");
    OpenCatalogue db(path);
    for (const char* sql : {"SELECT 1; DELETE FROM SoftType", "PRAGMA mmap_size=0",
                            "SELECT * FROM Nowhere", "SELECT ?"}) {
        EXPECT_THROW(platform::RowReader(db.connection, sql), platform::DbError) << sql;
    }
    EXPECT_THROW(platform::RowReader(db.connection, "SELECT ?", {std::int64_t{1}, "two"}),
                 platform::DbError);

    // The second row's value overflows, which fails its step.
    const std::string sql =
        "SELECT TypeName, CASE TypeName WHEN 'b' THEN abs(-9223372036854775807 - 1) ELSE 0 END "
        "FROM SoftType ORDER BY TypeID";
    // Row a yields 0. Row b takes abs of the smallest 64-bit integer, which has no positive
    // counterpart, so SQLite fails that step.
    platform::RowReader reader(db.connection, sql);
    ASSERT_TRUE(reader.Next());
    const std::string error = dbErrorOf([&] { reader.Next(); });
    EXPECT_THAT(error, HasSubstr("integer overflow"));
    EXPECT_THAT(error, HasSubstr(sql));
    // The failed step is not counted, and afterwards the reader reports no more rows.
    EXPECT_EQ(reader.RowsRead(), 1u);
    EXPECT_FALSE(reader.Next());

    db.connection.Close();
    // Building a reader on a closed connection throws before any statement runs.
    EXPECT_THROW(platform::RowReader(db.connection, "SELECT 1"), platform::DbError);
    EXPECT_EQ(catalogue_test::queryInt(path, "SELECT COUNT(*) FROM SoftType"), 3);
}

// The connection's statement budget holds for the whole run of the query,
// however slowly its rows are taken, and the next query gets it whole.
TEST(RowReader, TheStatementBudgetCoversTheWholeRun) {
    testing_support::TempDir dir;
    const std::string path = catalogue_test::makeCatalogue(dir);
    OpenCatalogue db(path);
    db.connection.SetStatementBudget(200000);
    const std::string endless =
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n) SELECT i FROM n";
    // If the budget were renewed on each Next, this loop would never end. Instead it stops after
    // fewer rows than the budget's steps, since each row takes at least one step.
    platform::RowReader reader(db.connection, endless);
    std::size_t rows = 0;
    const std::string error = dbErrorOf([&] {
        while (reader.Next()) ++rows;
    });
    EXPECT_THAT(error, HasSubstr("stopped"));
    EXPECT_THAT(error, HasSubstr(db.connection.DatabasePath()));
    EXPECT_THAT(error, HasSubstr(endless));
    EXPECT_GT(rows, 0u);
    EXPECT_LT(rows, 200000u);

    // A finite 1000-row query on the same connection runs to its end, so the budget starts afresh
    // for each statement.
    platform::RowReader small(
        db.connection,
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000) "
        "SELECT i FROM n");
    std::size_t counted = 0;
    while (small.Next()) ++counted;
    EXPECT_EQ(counted, 1000u);
}

}  // namespace
