// Catalogues from a disc or a download are not trusted: a trigger, a view or
// a generated column that another program puts into the file while it is
// open (one that holds them already is refused at opening) must end the
// statement with an error that names the file, never in endless work or a
// value of hundreds of megabytes.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "platform/Database.h"
#include "support/CatalogueFixture.h"
#include "support/DbErrorOf.h"
#include "support/TempDir.h"

using catalogue_test::dbErrorOf;
using catalogue_test::makeCatalogue;
using catalogue_test::OpenCatalogue;
using catalogue_test::queryInt;
using catalogue_test::runSql;
using testing::HasSubstr;
using testing_support::TempDir;

namespace {

// Work that never ends, as a recursive query with no stop.
const std::string kEndless =
    "WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM r) SELECT max(n) FROM r";

struct HostileCase {
    const char* name;
    // Run on the open catalogue, of the shipped schema with one type and
    // one soft in it.
    std::string trap;
    // What a program sends, as a statement without rows or as a query.
    const char* statement;
    bool query;
    // What the error says besides the file's name.
    const char* says;
};

// SoftIntro made a generated column of 200 MB a row: the table is made
// again around it.
const std::string kHugeIntro =
    "DROP TABLE SoftDetail;"
    "CREATE TABLE SoftDetail (SoftID INTEGER PRIMARY KEY AUTOINCREMENT,"
    " SoftName TEXT NOT NULL DEFAULT '', SoftChildID INTEGER NOT NULL DEFAULT 0,"
    " SoftIntro TEXT GENERATED ALWAYS AS (hex(zeroblob(100000000))) VIRTUAL,"
    " SoftAddress TEXT NOT NULL DEFAULT '');"
    "INSERT INTO SoftDetail (SoftName, SoftChildID) VALUES ('Huge', 1);";

const HostileCase kCases[] = {
    {"TriggerOnInsert",
     "CREATE TRIGGER Endless AFTER INSERT ON SoftDetail BEGIN " + kEndless + "; END;",
     "INSERT INTO SoftDetail (SoftName, SoftChildID) VALUES ('New', 1)", false, "stopped"},
    {"ViewReadByATriggerOnUpdate",
     "CREATE VIEW Forever AS " + kEndless +
         ";"
         "CREATE TRIGGER ReadsTheView AFTER UPDATE ON SoftDetail BEGIN "
         "SELECT * FROM Forever; END;",
     "UPDATE SoftDetail SET SoftName = 'Renamed' WHERE SoftID = 1", false, "stopped"},
    {"GeneratedColumnOfAHugeValue", kHugeIntro, "SELECT * FROM SoftDetail WHERE SoftID = 1", true,
     "16 MiB"},
};

class HostileCatalogue : public testing::TestWithParam<HostileCase> {};

TEST_P(HostileCatalogue, EndsInAnErrorNamingTheFile) {
    const HostileCase& c = GetParam();
    TempDir dir;
    const std::string path =
        makeCatalogue(dir,
                      "INSERT INTO SoftType (TypeName) VALUES ('Tools');"
                      "INSERT INTO SoftDetail (SoftName, SoftChildID) VALUES ('Old', 1);",
                      "soft.mdb");
    OpenCatalogue db(path);
    runSql(path, c.trap);
    const long long softsBefore = queryInt(path, "SELECT count(*) FROM SoftDetail");

    const auto start = std::chrono::steady_clock::now();
    const std::string error = dbErrorOf([&] {
        if (c.query) {
            db.data.SetCommandText(c.statement);
            db.data.Open();
        } else {
            db.connection.Execute(c.statement);
        }
    });
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_THAT(error, HasSubstr("\"" + path + "\""));
    EXPECT_THAT(error, HasSubstr(c.says));
    EXPECT_LT(took, std::chrono::seconds(60)) << "a generous bound, far above the budget's cost";
    EXPECT_FALSE(db.data.Active());

    // Nothing of the stopped statement stays, and the connection still works.
    EXPECT_EQ(queryInt(path, "SELECT count(*) FROM SoftDetail"), softsBefore);
    EXPECT_EQ(queryInt(path, "SELECT count(*) FROM SoftDetail WHERE SoftName = 'Renamed'"), 0);
    db.data.SetCommandText("SELECT TypeName FROM SoftType");
    db.data.Open();
    EXPECT_EQ(db.data.FieldAsString("TypeName"), "Tools");
}

INSTANTIATE_TEST_SUITE_P(Traps, HostileCatalogue, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The budget is per statement: a long job of many statements (an import,
// a branch deleted) never adds up to it, and a smaller budget stops the
// same endless trigger sooner.
TEST(HostileCatalogue, TheBudgetHoldsForEachStatementAlone) {
    TempDir dir;
    const std::string path =
        makeCatalogue(dir, "INSERT INTO SoftType (TypeName) VALUES ('Tools');");
    OpenCatalogue db(path);
    db.connection.SetStatementBudget(200000);
    // Each insert takes a few dozen steps; together far more than the budget.
    db.connection.Execute("BEGIN");
    for (int i = 0; i < 20000; ++i) {
        db.connection.Execute("INSERT INTO SoftDetail (SoftName, SoftChildID) VALUES (?, 1)",
                              {std::string("Soft ") + std::to_string(i)});
    }
    db.connection.Execute("COMMIT");
    EXPECT_EQ(queryInt(path, "SELECT count(*) FROM SoftDetail"), 20000);

    runSql(path, "CREATE TRIGGER Endless AFTER DELETE ON SoftDetail BEGIN " + kEndless + "; END;");
    const auto start = std::chrono::steady_clock::now();
    EXPECT_THAT(dbErrorOf([&] { db.connection.Execute("DELETE * FROM SoftDetail"); }),
                HasSubstr("stopped"));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_EQ(queryInt(path, "SELECT count(*) FROM SoftDetail"), 20000);
}

// A statement that runs longer than the time limit ends, with an error
// naming the file and the limit, also well within the step budget; the
// next statement gets the whole time again.
TEST(HostileCatalogue, AStatementEndsAtTheTimeLimit) {
    TempDir dir;
    const std::string path =
        makeCatalogue(dir, "INSERT INTO SoftType (TypeName) VALUES ('Tools');", "soft.mdb");
    OpenCatalogue db(path);
    // The step budget would end the endless trigger too, after seconds.
    db.connection.SetStatementTimeLimit(std::chrono::milliseconds(100));
    EXPECT_EQ(db.connection.StatementTimeLimit(), std::chrono::milliseconds(100));
    runSql(path, "CREATE TRIGGER Endless AFTER INSERT ON SoftDetail BEGIN " + kEndless + "; END;");

    for (int round = 0; round < 2; ++round) {
        const std::string error = dbErrorOf([&] {
            db.connection.Execute("INSERT INTO SoftDetail (SoftName, SoftChildID) VALUES ('x', 1)");
        });
        EXPECT_THAT(error, HasSubstr("\"" + path + "\""));
        EXPECT_THAT(error, HasSubstr("longer than the 100 ms"));
    }
    EXPECT_EQ(queryInt(path, "SELECT count(*) FROM SoftDetail"), 0);
    runSql(path, "DROP TRIGGER Endless");
    db.connection.Execute("INSERT INTO SoftDetail (SoftName, SoftChildID) VALUES ('y', 1)");
    EXPECT_EQ(queryInt(path, "SELECT count(*) FROM SoftDetail"), 1);
}

// Real values well beyond any introduction still pass.
TEST(HostileCatalogue, LongRealValuesStillPass) {
    TempDir dir;
    const std::string path =
        makeCatalogue(dir, "INSERT INTO SoftType (TypeName) VALUES ('Tools');");
    OpenCatalogue db(path);
    const std::string intro(4 * 1024 * 1024, 'i');
    db.connection.Execute(
        "INSERT INTO SoftDetail (SoftName, SoftChildID, SoftIntro) VALUES ('Long', 1, ?)", {intro});
    db.data.SetCommandText("SELECT SoftIntro FROM SoftDetail");
    db.data.Open();
    EXPECT_EQ(db.data.FieldAsString("SoftIntro").size(), intro.size());
}

}  // namespace
