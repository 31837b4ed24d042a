// What a command text may not do to the connection, and how connecting
// behaves while another program holds the catalogue locked.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "platform/Database.h"
#include "support/CatalogueFixture.h"
#include "support/DbErrorOf.h"
#include "support/TempDir.h"

using catalogue_test::connectionText;
using catalogue_test::dbErrorOf;
using catalogue_test::makeCatalogue;
using catalogue_test::OpenCatalogue;
using catalogue_test::queryInt;
using testing::HasSubstr;
using testing_support::TempDir;

namespace {

// A setting as the connection itself sees it, every row and column (the raw
// handle is not a command text, so it may read settings).
std::string setting(platform::Connection& connection, const std::string& pragma) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(connection.Handle(), ("PRAGMA " + pragma).c_str(), -1, &stmt, nullptr) !=
        SQLITE_OK) {
        return "cannot be read";
    }
    std::string value;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, c));
            value += text ? text : "";
            value += '|';
        }
        value += '\n';
    }
    sqlite3_finalize(stmt);
    return value;
}

struct RefusedSettingCase {
    const char* name;
    const char* sql;
};

class RefusedSettingText : public testing::TestWithParam<RefusedSettingCase> {};

// Some settings take effect while a text is compiled, even when a syntax
// error follows. Such a text is refused and the connection stays as it was:
// writes still work, LIKE still ignores letter case, nothing is attached.
TEST_P(RefusedSettingText, LeavesTheConnectionAsItWas) {
    TempDir dir;
    const std::string path = makeCatalogue(dir, "INSERT INTO SoftType (TypeName) VALUES ('keep');");
    // Another catalogue a text might try to attach.
    const std::string other = makeCatalogue(dir, "", "other.db");
    OpenCatalogue db(path);
    const std::string before[] = {setting(db.connection, "query_only"),
                                  setting(db.connection, "foreign_keys"),
                                  setting(db.connection, "database_list")};
    // Files named in a text lie in the test's folder.
    std::string sql = GetParam().sql;
    if (const auto at = sql.find("%DIR%"); at != std::string::npos)
        sql.replace(at, 5, dir.folder());

    EXPECT_FALSE(dbErrorOf([&] { db.connection.Execute(sql); }).empty());
    db.data.SetCommandText(sql);
    EXPECT_FALSE(dbErrorOf([&] { db.data.Open(); }).empty());
    EXPECT_FALSE(db.data.Active());

    EXPECT_EQ(setting(db.connection, "query_only"), before[0]);
    EXPECT_EQ(setting(db.connection, "foreign_keys"), before[1]);
    EXPECT_EQ(setting(db.connection, "database_list"), before[2]);
    EXPECT_NO_THROW(db.connection.Execute("INSERT INTO SoftDetail (SoftName) VALUES ('Abc')"));
    db.data.SetCommandText("SELECT COUNT(*) AS N FROM SoftDetail WHERE SoftName LIKE 'abc'");
    db.data.Open();
    EXPECT_EQ(db.data.FieldAsInteger("N"), 1);
    EXPECT_EQ(queryInt(path, "SELECT COUNT(*) FROM SoftType"), 1);
    EXPECT_EQ(queryInt(other, "SELECT COUNT(*) FROM SoftType"), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, RefusedSettingText,
    testing::Values(
        RefusedSettingCase{"ReadOnlyThenSyntaxError", "PRAGMA query_only = 1 x"},
        RefusedSettingCase{"ReadOnlyThenOpenQuote",
                           "PRAGMA query_only=1 $a(') ;DELETE FROM SoftType;--"},
        RefusedSettingCase{"ReadOnlyAlone", "PRAGMA query_only = 1"},
        RefusedSettingCase{"LikeCaseThenSyntaxError", "pragma case_sensitive_like=1 x"},
        RefusedSettingCase{"ForeignKeysInLowerCase", "  pragma main.foreign_keys = ON ;"},
        RefusedSettingCase{"SettingRead", "PRAGMA journal_mode"},
        RefusedSettingCase{"Attach", "ATTACH DATABASE '%DIR%other.db' AS other"},
        RefusedSettingCase{"AttachThenSyntaxError", "ATTACH '%DIR%other.db' AS other x"},
        RefusedSettingCase{"Detach", "DETACH DATABASE temp"},
        RefusedSettingCase{"AttachInMemory", "ATTACH ':memory:' AS scratch"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RefusedSettingText, SaysWhyItWasRefused) {
    TempDir dir;
    OpenCatalogue db(makeCatalogue(dir));
    const std::string error = dbErrorOf([&] { db.connection.Execute("PRAGMA query_only = 1"); });
    EXPECT_THAT(error, HasSubstr("PRAGMA"));
    EXPECT_THAT(error, HasSubstr("Statement: PRAGMA query_only = 1"));
}

// A second program holds the catalogue locked for the whole attempt.
struct HeldLock {
    explicit HeldLock(const std::string& path) {
        sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
        locked = sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    ~HeldLock() {
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    sqlite3* db = nullptr;
    bool locked = false;
};

TEST(LockedCatalogue, ConnectingWaitsTheBusyTimeoutOnceAndNamesTheFile) {
    TempDir dir;
    const std::string path = makeCatalogue(dir);
    const HeldLock lock(path);
    ASSERT_TRUE(lock.locked);

    constexpr int kTimeoutMs = 1000;
    platform::Connection connection;
    connection.SetBusyTimeout(kTimeoutMs);
    connection.SetConnectionString(connectionText(path));
    const auto start = std::chrono::steady_clock::now();
    const std::string error = dbErrorOf([&] { connection.Open(); });
    const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(
                            std::chrono::steady_clock::now() - start)
                            .count();

    EXPECT_THAT(error, HasSubstr(path));
    EXPECT_THAT(error, HasSubstr("locked"));
    EXPECT_FALSE(connection.Connected());
    // It did wait for the lock, but not a second time.
    EXPECT_GE(waited, kTimeoutMs * 9 / 10);
    EXPECT_LT(waited, kTimeoutMs * 3 / 2);
}

TEST(LockedCatalogue, ConnectsOnceTheLockIsGone) {
    TempDir dir;
    const std::string path = makeCatalogue(dir, "INSERT INTO SoftType (TypeName) VALUES ('a');");
    platform::Connection connection;
    connection.SetBusyTimeout(200);
    connection.SetConnectionString(connectionText(path));
    {
        const HeldLock lock(path);
        ASSERT_TRUE(lock.locked);
        EXPECT_THAT(dbErrorOf([&] { connection.Open(); }), HasSubstr("locked"));
    }
    connection.Open();
    EXPECT_EQ(connection.BusyTimeout(), 200);
    platform::DataSet data(connection);
    data.SetCommandText("SELECT COUNT(*) AS N FROM SoftType");
    data.Open();
    EXPECT_EQ(data.FieldAsInteger("N"), 1);
}

}  // namespace
