// Opening a catalogue checks its shape before any row is read: the two
// tables ordinary tables holding every column the programs read, none of
// them generated, and no trigger on them but the schema's own. A file from
// a disc or a download that is shaped otherwise is refused with an error
// naming the file and what is wrong.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "platform/Database.h"
#include "support/CatalogueFixture.h"
#include "support/DbErrorOf.h"
#include "support/TempDir.h"

using catalogue_test::connectionText;
using catalogue_test::dbErrorOf;
using catalogue_test::makeCatalogue;
using catalogue_test::OpenCatalogue;
using catalogue_test::runSql;
using testing::HasSubstr;
using testing_support::TempDir;

namespace {

// SoftType made again with the columns given.
std::string softTypeWith(const std::string& columns) {
    return "DROP TABLE SoftType; CREATE TABLE SoftType (" + columns + ");";
}

std::string softDetailWith(const std::string& columns) {
    return "DROP TABLE SoftDetail; CREATE TABLE SoftDetail (" + columns + ");";
}

const std::string kSoftDetailColumns =
    "SoftID INTEGER PRIMARY KEY AUTOINCREMENT, SoftName TEXT, SoftChildID INTEGER, "
    "SoftSize INTEGER, SoftAddress TEXT, SoftVersion TEXT, SoftHomePage TEXT, SoftDownLoad TEXT";

struct ShapeCase {
    const char* name;
    // Run on a catalogue of the shipped schema with four types in it.
    std::string change;
    // What the error says besides the file's name.
    const char* says;
};

const ShapeCase kRefused[] = {
    // Every row's introduction is one slow search through a long text.
    {"GeneratedTypeIntro",
     softTypeWith("TypeID INTEGER PRIMARY KEY AUTOINCREMENT, TypeName TEXT NOT NULL DEFAULT '', "
                  "FatherID INTEGER NOT NULL DEFAULT 0, TypeIntro TEXT GENERATED ALWAYS AS "
                  "(substr(instr(hex(zeroblob(8000000)) || TypeName, 'x'), 1, 0)) VIRTUAL") +
         "INSERT INTO SoftType (TypeName) VALUES ('a'), ('b'), ('c'), ('d');",
     "the table SoftType has the generated column TypeIntro"},
    {"StoredGeneratedColumns",
     softDetailWith(kSoftDetailColumns +
                    ", SoftOS TEXT, SoftIntro TEXT AS (hex(zeroblob(1000000))) STORED, "
                    "SoftAuthor TEXT AS (SoftName) STORED"),
     "the table SoftDetail has the generated columns SoftIntro and SoftAuthor"},
    {"SoftTypeIsAView",
     "DROP TABLE SoftType; CREATE VIEW SoftType AS SELECT 1 AS TypeID, 'a' AS TypeName, "
     "'' AS TypeIntro, 0 AS FatherID;",
     "SoftType is a view, not a table"},
    {"SoftDetailIsAVirtualTable",
     "DROP TABLE SoftDetail; CREATE VIRTUAL TABLE SoftDetail USING fts4(SoftID, SoftName, "
     "SoftChildID, SoftIntro, SoftSize, SoftAddress, SoftVersion, SoftOS, SoftAuthor, "
     "SoftHomePage, SoftDownLoad);",
     "SoftDetail is a virtual table"},
    {"MissingColumns", softDetailWith(kSoftDetailColumns),
     "the table SoftDetail lacks the columns SoftIntro, SoftOS and SoftAuthor"},
    {"MissingKey", softTypeWith("TypeName TEXT, TypeIntro TEXT, FatherID INTEGER"),
     "the table SoftType lacks the column TypeID"},
    {"TriggerOnSoftType", "CREATE TRIGGER Slow AFTER UPDATE ON SoftType BEGIN SELECT 1; END;",
     "the table SoftType has the trigger Slow"},
    {"TriggerOnATableNamedInAnotherCase",
     "CREATE TRIGGER Slow BEFORE DELETE ON softdetail BEGIN SELECT 1; END;",
     "has the trigger Slow"},
    // The schema's own name on another body.
    {"OwnTriggerChanged",
     "DROP TRIGGER SoftDetailSizeOnInsert; CREATE TRIGGER SoftDetailSizeOnInsert AFTER INSERT ON "
     "SoftDetail BEGIN DELETE FROM SoftType; END;",
     "the table SoftDetail has the trigger SoftDetailSizeOnInsert"},
};

class RefusedShape : public testing::TestWithParam<ShapeCase> {};

TEST_P(RefusedShape, IsRefusedAtOpeningWithAnErrorNamingTheFile) {
    TempDir dir;
    const std::string path = makeCatalogue(
        dir, "INSERT INTO SoftType (TypeName) VALUES ('a'), ('b'), ('c'), ('d');", "soft.mdb");
    runSql(path, GetParam().change);
    platform::Connection connection;
    connection.SetConnectionString(connectionText(path));
    const std::string error = dbErrorOf([&] { connection.Open(); });
    EXPECT_THAT(error, HasSubstr("\"" + path + "\" cannot be used"));
    EXPECT_THAT(error, HasSubstr(GetParam().says));
    EXPECT_FALSE(connection.Connected());
}

INSTANTIATE_TEST_SUITE_P(Shapes, RefusedShape, testing::ValuesIn(kRefused),
                         [](const auto& info) { return std::string(info.param.name); });

const ShapeCase kAccepted[] = {
    {"TheShippedSchema", "", ""},
    // The schema's own triggers, laid out otherwise.
    {"OwnTriggersOnOneLine",
     "DROP TRIGGER SoftDetailSizeOnInsert; CREATE TRIGGER SoftDetailSizeOnInsert AFTER INSERT ON "
     "SoftDetail WHEN typeof(NEW.SoftSize) <> 'integer' BEGIN UPDATE SoftDetail SET SoftSize = "
     "CAST(NEW.SoftSize AS INTEGER) WHERE SoftID = NEW.SoftID; END;",
     ""},
    // Made by another tool: columns allowing NULL, in another order and
    // letter case, one more column, no triggers; beside them a table with a
    // trigger and a view the programs never read.
    {"LooseTablesBesideOthers",
     softTypeWith("typeid INTEGER PRIMARY KEY, FatherID INTEGER, TypeIntro TEXT, TypeName TEXT, "
                  "Extra TEXT") +
         softDetailWith(kSoftDetailColumns + ", SoftOS, SoftAuthor, SoftIntro") +
         "INSERT INTO SoftType (TypeName, TypeIntro, FatherID) VALUES ('a', '', 0);"
         "CREATE TABLE Log (Entry TEXT);"
         "CREATE TRIGGER LogLog AFTER INSERT ON Log BEGIN SELECT 1; END;"
         "CREATE VIEW Names AS SELECT TypeName FROM SoftType;",
     ""},
};

class AcceptedShape : public testing::TestWithParam<ShapeCase> {};

TEST_P(AcceptedShape, OpensAndReads) {
    TempDir dir;
    const std::string path =
        makeCatalogue(dir, "INSERT INTO SoftType (TypeName) VALUES ('a');", "soft.mdb");
    runSql(path, GetParam().change);
    OpenCatalogue db(path);
    db.data.SetCommandText("SELECT TypeName FROM SoftType");
    db.data.Open();
    EXPECT_EQ(db.data.FieldAsString("TypeName"), "a");
}

INSTANTIATE_TEST_SUITE_P(Shapes, AcceptedShape, testing::ValuesIn(kAccepted),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
