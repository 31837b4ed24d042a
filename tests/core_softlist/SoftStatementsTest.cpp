// The soft list's and type tree's window-free pieces: the compare routine,
// the address helpers, the statements with bound values, and deleting a
// branch of types.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/SoftStatements.h"
#include "core/TypeTreeCommands.h"
#include "support/CatalogueFixture.h"

namespace {

using catalogue_test::makeCatalogue;
using catalogue_test::OpenCatalogue;
using catalogue_test::queryInt;
using catalogue_test::runSql;

struct CompareCase {
    const char* a;
    const char* b;
    int expected;
};

TEST(CompareText, FoldsOnlyAToZAndPutsAPrefixFirst) {
    const CompareCase cases[] = {
        {"apple", "Apple", 0},
        {"APPLE", "apple", 0},
        {"100K", "20K", -1},
        {"abc", "abd", -1},
        {"ab", "abc", -1},
        {"abc", "ab", 1},
        {"", "", 0},
        {"", "a", -1},
        {"a_c", "abc", 1},  // '_' after 'B'
        {"[", "a", 1},
        {"Z", "[", -1},               // '[' sits between 'Z' and 'a'
        {"\xC3\xA9", "\xC3\x89", 1},  // é and É are not folded
    };
    for (const CompareCase& c : cases) {
        const int got = core::CompareText(c.a, c.b);
        EXPECT_EQ((got > 0) - (got < 0), c.expected) << '"' << c.a << "\" vs \"" << c.b << '"';
    }
}

TEST(AddressParts, MarkerFolderAndFileName) {
    struct Case {
        const char* address;
        const char* withoutTags;
        const char* folder;
        const char* file;
    };
    const Case cases[] = {
        {"/games/{Dir}", "/games/", "/games/", "{Dir}"},
        {"/games/{dir}x{DIR}", "/games/x", "/games/", "{dir}x{DIR}"},
        {"/a/b/tool.bin", "/a/b/tool.bin", "/a/b/", "tool.bin"},
        {"tool.bin", "tool.bin", "", "tool.bin"},
        {"", "", "", ""},
        {"/x/{Di", "/x/{Di", "/x/", "{Di"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(core::RemoveDirTags(c.address), c.withoutTags) << c.address;
        EXPECT_EQ(core::FolderWithSlash(c.address), c.folder) << c.address;
        EXPECT_EQ(core::FileNamePart(c.address), c.file) << c.address;
    }
}

// Reads the rows of the soft list's query; a row that cannot be read fails.
void readSoftRows(OpenCatalogue& db, const core::Statement& query, core::SoftRowTable& rows) {
    platform::RowReader reader(db.connection, query.sql, query.params);
    const core::SoftRowsRead read = core::ReadSoftRows(reader, rows);
    if (read.failure) std::rethrow_exception(read.failure);
    EXPECT_EQ(read.count, rows.size());
}

class StatementsTest : public ::testing::Test {
protected:
    testing_support::TempDir dir;
};

TEST_F(StatementsTest, NamesKeywordsAndAddressesAreValuesNeverStatementText) {
    const std::string path = makeCatalogue(dir);
    OpenCatalogue db(path);
    const std::vector<std::string> names = {
        "it's", "say \"hi\"", "a;b", "100%", "x--y", "中文", "'); DELETE FROM SoftType; --"};
    for (const std::string& name : names) {
        const std::int64_t type = core::InsertSoftType(db.connection, db.data, name, 0);
        db.connection.Execute(
            "INSERT INTO SoftDetail (SoftName, SoftChildID, SoftAddress, SoftHomePage) "
            "VALUES (?, ?, ?, ?)",
            {name, std::int64_t{type}, "/x/" + name, "http://h/" + name});
        core::Open(db.data, core::SoftAddressQuery(name));
        ASSERT_EQ(db.data.RecordCount(), 1) << name;
        EXPECT_EQ(db.data.FieldAsString("SoftAddress"), "/x/" + name);
        core::SoftRowTable rows;
        readSoftRows(db, core::SoftsOfTypeQuery(type), rows);
        ASSERT_EQ(rows.size(), 1u) << name;
        EXPECT_EQ(rows[0].name, name);
        EXPECT_EQ(rows[0].size, "0K");
        EXPECT_EQ(rows[0].typeId, type);
        core::Run(db.connection, core::RenameTypeStatement(name + "!", type));
        core::Run(db.connection, core::TypeIntroStatement(name + "?", type));
    }
    db.data.Close();
    EXPECT_EQ(queryInt(path, "SELECT COUNT(*) FROM SoftType"), 7);
    EXPECT_EQ(queryInt(path, "SELECT COUNT(*) FROM SoftType WHERE TypeName = TypeIntro"), 0);
}

TEST_F(StatementsTest, NamesCompareWithoutLetterCaseAndAddressesExactly) {
    const std::string path =
        makeCatalogue(dir,
                      "INSERT INTO SoftDetail (SoftName, SoftAddress, SoftHomePage) "
                      "VALUES ('Apple', '/A/Tool', 'http://first');\n"
                      "INSERT INTO SoftDetail (SoftName, SoftAddress, SoftHomePage) "
                      "VALUES ('apple', '/a/tool', 'http://second');\n"
                      "INSERT INTO SoftType (TypeName) VALUES ('Games');\n");
    OpenCatalogue db(path);
    core::Open(db.data, core::SoftHomePageQuery("APPLE"));
    ASSERT_EQ(db.data.RecordCount(), 2);
    EXPECT_EQ(db.data.FieldAsString("SoftHomePage"), "http://first");
    db.data.Close();
    EXPECT_EQ(queryInt(path, "SELECT COUNT(*) FROM SoftType WHERE TypeName = 'gAMES'"), 1);
    EXPECT_EQ(queryInt(path, "SELECT COUNT(*) FROM SoftDetail WHERE SoftAddress = '/a/tool'"), 1);
    // Letters beyond A to Z keep their case, as LIKE does.
    EXPECT_EQ(queryInt(path, "SELECT 'É' = 'é' COLLATE NOCASE"), 0);
}

// A row that cannot be read ends the rows stored, wherever it stands; the
// rows before it stay and every row of the query is still counted.
TEST_F(StatementsTest, ARowThatCannotBeReadKeepsTheRowsBeforeItAndTheFullCount) {
    const std::string path = makeCatalogue(
        dir,
        "INSERT INTO SoftDetail (SoftName, SoftChildID, SoftSize) VALUES ('a', 1, 5);\n"
        "INSERT INTO SoftDetail (SoftName, SoftChildID, SoftSize) VALUES ('b', 1, 6);\n"
        "INSERT INTO SoftDetail (SoftName, SoftChildID, SoftSize) VALUES ('c', 1, 7);\n"
        "INSERT INTO SoftDetail (SoftName, SoftChildID, SoftSize) VALUES ('d', 1, 8);\n");
    OpenCatalogue db(path);
    struct Case {
        const char* bad;  // the row whose size reads as NULL, as in a catalogue made elsewhere
        std::size_t kept;
    };
    for (const Case c : {Case{"a", 0}, Case{"b", 1}, Case{"d", 3}, Case{"none", 4}}) {
        platform::RowReader reader(
            db.connection,
            "SELECT SoftID, SoftName, SoftChildID, CASE SoftName WHEN ? THEN NULL ELSE SoftSize "
            "END AS SoftSize, SoftAddress, SoftVersion, SoftAuthor, SoftHomePage FROM SoftDetail "
            "ORDER BY SoftID",
            {std::string(c.bad)});
        core::SoftRowTable rows;
        const core::SoftRowsRead read = core::ReadSoftRows(reader, rows);
        EXPECT_EQ(read.count, 4u) << c.bad;
        EXPECT_EQ(read.failure != nullptr, c.kept < 4) << c.bad;
        ASSERT_EQ(rows.size(), c.kept) << c.bad;
        for (std::size_t i = 0; i < c.kept; ++i)
            EXPECT_EQ(rows[i].size, std::to_string(5 + i) + "K") << c.bad;
        if (read.failure) {
            EXPECT_THROW(std::rethrow_exception(read.failure), platform::DbError);
        }
    }
    // A query without a column the list needs fails on its first row only.
    platform::RowReader reader(db.connection, "SELECT SoftID FROM SoftDetail");
    core::SoftRowTable rows;
    const core::SoftRowsRead read = core::ReadSoftRows(reader, rows);
    EXPECT_EQ(read.count, 4u);
    EXPECT_TRUE(read.failure);
    EXPECT_TRUE(rows.empty());
}

// The list reads what it shows and the type, not the introduction or the
// other long texts of a soft.
TEST_F(StatementsTest, TheListsQueriesReadTheShownColumnsOnly) {
    const std::string path = makeCatalogue(
        dir,
        "INSERT INTO SoftType (TypeName, FatherID) VALUES ('t', 0);\n"
        "INSERT INTO SoftDetail (SoftName, SoftChildID, SoftIntro, SoftSize, SoftAddress, "
        "SoftVersion, SoftOS, SoftAuthor, SoftHomePage, SoftDownLoad) VALUES ('Tool', 1, "
        "'about the tool', 12, '/x/tool.zip', '1.2', 'Linux', 'Ann', 'http://h', 'http://d');\n");
    OpenCatalogue db(path);
    for (const core::Statement& query :
         {core::SoftsOfTypeQuery(1), core::SoftSearchQuery("tool")}) {
        core::Open(db.data, query);
        for (const char* column : {"SoftIntro", "SoftOS", "SoftDownLoad"})
            EXPECT_FALSE(db.data.HasField(column)) << query.sql << ": " << column;
        core::SoftRowTable rows;
        readSoftRows(db, query, rows);
        ASSERT_EQ(rows.size(), 1u) << query.sql;
        const core::SoftRowView row = rows[0];
        EXPECT_EQ(row.name, "Tool");
        EXPECT_EQ(row.version, "1.2");
        EXPECT_EQ(row.size, "12K");
        EXPECT_EQ(row.author, "Ann");
        EXPECT_EQ(row.homePage, "http://h");
        EXPECT_EQ(row.address, "/x/tool.zip");
        EXPECT_EQ(row.id, "1");
        EXPECT_EQ(row.typeId, 1);
    }
    db.data.Close();
}

// The order of the deletes, and what a failing one leaves.
TEST_F(StatementsTest, DeleteSoftTypeTreeGoesDepthFirstAndStopsAtTheFirstFailure) {
    const std::string path = makeCatalogue(
        dir,
        // 1 > 2 > (3, 4); 1 > 5; 6 stands apart.
        "INSERT INTO SoftType (TypeName, FatherID) VALUES ('t1', 0), ('t2', 1), ('t3', 2), "
        "('t4', 2), ('t5', 1), ('t6', 0);\n"
        "INSERT INTO SoftDetail (SoftName, SoftChildID) VALUES ('s1', 1), ('s3', 3), ('s5', 5), "
        "('s6', 6);\n");
    OpenCatalogue db(path);
    // Planted once the catalogue is open: one holding triggers of its own is
    // refused at opening.
    runSql(path,
           "CREATE TABLE Log (Entry TEXT);\n"
           "CREATE TRIGGER LogType AFTER DELETE ON SoftType "
           "BEGIN INSERT INTO Log VALUES (OLD.TypeName); END;\n"
           "CREATE TRIGGER Keep5 BEFORE DELETE ON SoftType WHEN OLD.TypeName = 't5' "
           "BEGIN SELECT RAISE(ABORT, 't5 stays'); END;\n");
    std::vector<std::int64_t> emptied;
    EXPECT_THROW(core::DeleteSoftTypeTree(db.connection, db.data, 1,
                                          [&](std::int64_t type) { emptied.push_back(type); }),
                 platform::DbError);
    EXPECT_EQ(emptied, (std::vector<std::int64_t>{1, 2, 3, 4, 5}));
    EXPECT_FALSE(db.data.Active());
    // What went before the failure stays gone; the rest stays.
    EXPECT_EQ(queryInt(path, "SELECT group_concat(Entry, ',') = 't3,t4,t2' FROM Log"), 1);
    EXPECT_EQ(queryInt(path, "SELECT COUNT(*) FROM SoftType"), 3);    // t1, t5, t6
    EXPECT_EQ(queryInt(path, "SELECT COUNT(*) FROM SoftDetail"), 1);  // s6
    // No transaction is left open: another connection can write.
    runSql(path, "DELETE FROM SoftType WHERE TypeName = 't6'");

    db.connection.Execute("DROP TRIGGER Keep5");
    core::DeleteSoftTypeTree(db.connection, db.data, 1);
    EXPECT_EQ(queryInt(path, "SELECT COUNT(*) FROM SoftType"), 0);
}

}  // namespace
