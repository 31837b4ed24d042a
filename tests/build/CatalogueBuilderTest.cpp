// Building a catalogue from SQL text: the result, and a failed build that
// must leave the previous catalogue whole.

#include <gtest/gtest.h>

#include <QProcess>
#include <QString>
#include <QStringList>
#include <filesystem>
#include <string>
#include <vector>

#include "build/SqliteFixture.h"
#include "platform/Error.h"
#include "support/TempDir.h"
#include "tools/CatalogueBuilder.h"

namespace {

namespace fs = std::filesystem;
using namespace build_tests;
using testing_support::sourceDataDir;
using testing_support::TempDir;

// Type 2 "Editors" sits under type 1 and holds both softs; the first soft uses the @PROGRAM_DIR@
// word, the second has a blank size and literal braces that must be left alone.
const char* const kContent =
    "-- two types and two softs\n"
    "INSERT INTO SoftType (TypeName, TypeIntro, FatherID) VALUES ('Tools', 'Handy', 0);\n"
    "INSERT INTO SoftType (TypeName, TypeIntro, FatherID) VALUES ('Editors', '', 1);\n"
    "\n"
    "INSERT INTO SoftDetail (SoftName, SoftChildID, SoftAddress, SoftSize)\n"
    "    VALUES ('Quick Edit', 2, '@PROGRAM_DIR@samples/edit.txt', 12);\n"
    "INSERT INTO SoftDetail (SoftName, SoftChildID, SoftAddress, SoftSize)\n"
    "    VALUES ('Notes', 2, '/data/notes{Dir}', '');\n";

// Each test gets a fresh TempDir, and the target lies in an out/ subfolder that does not exist at
// the start.
class CatalogueBuilder : public ::testing::Test {
protected:
    TempDir dir;
    const std::string schema = sourceDataDir() + "schema.sql";
    std::string target() const { return dir.folder() + "out/sample.mdb"; }

    // Names in the folder of the target, so leftovers show.
    std::vector<std::string> filesBesideTarget() const {
        std::vector<std::string> names;
        // A missing folder gives an empty list, which is what the failure cases with no earlier
        // catalogue expect.
        if (!fs::exists(fs::path(target()).parent_path())) return names;
        for (const auto& e : fs::directory_iterator(fs::path(target()).parent_path())) {
            names.push_back(e.path().filename().string());
        }
        return names;
    }
};

TEST_F(CatalogueBuilder, BuildsTheSchemaAndTheRows) {
    const std::string sql = dir.write("content.sql", kContent);
    // The value holds an apostrophe, so it is only valid SQL if substitution doubles it.
    tools::buildCatalogue(schema, sql, target(), {{"PROGRAM_DIR", "/opt/it's here/"}});

    // Only the catalogue may remain: no temporary or journal file beside it.
    EXPECT_EQ(filesBesideTarget(), std::vector<std::string>{"sample.mdb"});
    Db db = openReadOnly(target());
    ASSERT_TRUE(db);
    EXPECT_EQ(rows(db.get(), "SELECT TypeID, TypeName, FatherID FROM SoftType ORDER BY TypeID"),
              (std::vector<std::vector<std::string>>{{"1", "Tools", "0"}, {"2", "Editors", "1"}}));
    // Omitted text columns hold the empty text, a blank size becomes 0, and
    // the program folder word is filled in with its apostrophe kept.
    EXPECT_EQ(rows(db.get(),
                   "SELECT SoftName, SoftAddress, SoftSize, typeof(SoftSize), SoftIntro, "
                   "SoftDownLoad FROM SoftDetail ORDER BY SoftID"),
              (std::vector<std::vector<std::string>>{
                  {"Quick Edit", "/opt/it's here/samples/edit.txt", "12", "integer", "", ""},
                  {"Notes", "/data/notes{Dir}", "0", "integer", "", ""}}));
    EXPECT_EQ(value(db.get(), "PRAGMA journal_mode"), "delete");
}

// The second build must replace the first catalogue, not add to it, so only the two new types
// remain.
TEST_F(CatalogueBuilder, ReplacesAnOlderCatalogue) {
    const std::string first =
        dir.write("first.sql", "INSERT INTO SoftType (TypeName) VALUES ('Old');");
    const std::string second = dir.write("second.sql", kContent);
    tools::buildCatalogue(schema, first, target());
    tools::buildCatalogue(schema, second, target());
    Db db = openReadOnly(target());
    ASSERT_TRUE(db);
    EXPECT_EQ(value(db.get(), "SELECT group_concat(TypeName) FROM SoftType"), "Tools,Editors");
    EXPECT_EQ(filesBesideTarget(), std::vector<std::string>{"sample.mdb"});
}

TEST_F(CatalogueBuilder, FailedBuildLeavesThePreviousCatalogueWhole) {
    struct Case {
        const char* name;
        const char* content;  // nullptr: the SQL file is missing
        std::vector<std::string> inMessage;
    };
    const std::vector<Case> cases = {
        {"unknown table after comments, on line 6",
         "INSERT INTO SoftType (TypeName) VALUES ('a');\n\n-- a comment\n/* and\n another */\n"
         "INSERT INTO Nowhere VALUES (1);\n",
         {"content.sql:6:", "no such table: Nowhere"}},
        {"NULL in a text column",
         "INSERT INTO SoftType (TypeName) VALUES ('a');\n"
         "INSERT INTO SoftDetail (SoftName, SoftIntro) VALUES ('b', NULL);\n",
         {"content.sql:2:", "NOT NULL constraint failed: SoftDetail.SoftIntro"}},
        {"failure after many good rows",
         "INSERT INTO SoftType (TypeName) VALUES ('a');\n"
         "INSERT INTO SoftType (TypeName) VALUES ('b');\n"
         "INSERT INTO SoftType (TypeID, TypeName) VALUES (1, 'twice');\n",
         {"content.sql:3:", "UNIQUE constraint failed"}},
        {"transaction left open",
         "BEGIN;\nINSERT INTO SoftType (TypeName) VALUES ('a');\n",
         {"content.sql", "transaction"}},
        {"missing SQL file", nullptr, {"Cannot read", "content.sql"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case runs both over a good catalogue and with none built yet.
        for (bool existing : {true, false}) {
            SCOPED_TRACE(existing ? "over an existing catalogue" : "no catalogue yet");
            // The folder is recreated each pass so nothing from an earlier pass remains.
            fs::remove_all(dir.path());
            fs::create_directories(dir.path());
            // The path is formed even when the file is not written, which is the missing-file
            // case.
            const std::string sql = dir.folder() + "content.sql";
            if (c.content) dir.write("content.sql", c.content);
            std::string before;
            if (existing) {
                tools::buildCatalogue(schema, dir.write("good.sql", kContent), target());
                // A byte snapshot of the good catalogue to compare against after the failed build.
                before = dir.read("out/sample.mdb");
            }
            try {
                tools::buildCatalogue(schema, sql, target());
                // A build that does not throw is recorded as a failure and the loop goes on.
                ADD_FAILURE() << "the build did not fail";
            } catch (const platform::Error& e) {
                for (const auto& part : c.inMessage) {
                    EXPECT_NE(std::string(e.what()).find(part), std::string::npos)
                        << "message: " << e.what() << "\nexpected: " << part;
                }
            }
            if (existing) {
                // The old catalogue must be byte-for-byte unchanged with nothing left beside it.
                EXPECT_EQ(dir.read("out/sample.mdb"), before);
                EXPECT_EQ(filesBesideTarget(), std::vector<std::string>{"sample.mdb"});
            } else {
                // Without an earlier catalogue the failed build must leave no file at all.
                EXPECT_TRUE(filesBesideTarget().empty());
            }
        }
    }
}

// A schema error must name the schema file with its line, here 1, and must create no target.
TEST_F(CatalogueBuilder, SchemaErrorNamesTheSchemaFile) {
    const std::string badSchema = dir.write("schema.sql", "CREATE TABLE SoftType (;\n");
    const std::string sql = dir.write("content.sql", "");
    try {
        tools::buildCatalogue(badSchema, sql, target());
        FAIL() << "the build did not fail";
    } catch (const platform::DbError& e) {
        EXPECT_NE(std::string(e.what()).find(badSchema + ":1:"), std::string::npos) << e.what();
    }
    EXPECT_FALSE(fs::exists(target()));
}

// Each case gives SQL text, the words and the expected result; unknown words such as @Q@ stay as
// written.
TEST(CatalogueSubstitution, ReplacesEveryWordAndDoublesApostrophes) {
    struct Case {
        std::string sql;
        tools::Substitutions words;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"'@P@a'", {{"P", "/x/"}}, "'/x/a'"},
        {"'@P@a', '@P@b'", {{"P", "/x/"}}, "'/x/a', '/x/b'"},
        {"'@P@'", {{"P", "it's"}}, "'it''s'"},
        {"'@P@'", {{"P", "@P@"}}, "'@P@'"},  // a value is not substituted again
        {"'@Q@'", {{"P", "/x/"}}, "'@Q@'"},
        {"no words", {}, "no words"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(tools::substitute(c.sql, c.words), c.expected) << c.sql;
    }
}

// The command-line tool the build runs: a failure must stop the build.
TEST_F(CatalogueBuilder, ToolExitCodeAndMessage) {
    // Returns the exit code, or -1 when the tool did not exit normally; the wait is capped at 30
    // seconds.
    auto run = [](const QStringList& args, QString* err) {
        QProcess tool;
        tool.start(QStringLiteral(QUILLORY_MKCATALOG), args);
        EXPECT_TRUE(tool.waitForFinished(30000));
        *err = QString::fromLocal8Bit(tool.readAllStandardError());
        return tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1;
    };
    const QString good = QString::fromStdString(dir.write("good.sql", kContent));
    const QString bad =
        QString::fromStdString(dir.write("bad.sql", "INSERT INTO Nowhere VALUES (1);\n"));
    const QString out = QString::fromStdString(target());
    const QString schemaFile = QString::fromStdString(schema);
    QString err;

    // "-D NAME=VALUE" defines a substitution word; success is exit code 0 with nothing on the
    // error stream.
    EXPECT_EQ(run({"-D", "PROGRAM_DIR=/p/", schemaFile, good, out}, &err), 0) << err.toStdString();
    EXPECT_TRUE(err.isEmpty()) << err.toStdString();
    EXPECT_TRUE(fs::is_regular_file(target()));

    // An SQL failure is exit code 1 with the file name and line in the message.
    EXPECT_EQ(run({schemaFile, bad, out}, &err), 1);
    EXPECT_TRUE(err.contains(bad + ":1:")) << err.toStdString();
    EXPECT_TRUE(err.contains("no such table: Nowhere")) << err.toStdString();

    // Leaving out the output path is exit code 2 with a usage message.
    EXPECT_EQ(run({schemaFile, good}, &err), 2);
    EXPECT_TRUE(err.contains("usage")) << err.toStdString();
}

}  // namespace
