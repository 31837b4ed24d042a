#pragma once

// Catalogue files for tests: the shipped schema plus INSERTs, written with
// SQLite directly so the layer under test plays no part in making them.

#include <sqlite3.h>

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

#include "platform/Database.h"
#include "support/TempDir.h"

namespace catalogue_test {

inline std::string schemaText() {
    return testing_support::readFile(testing_support::sourceDataDir() + "schema.sql");
}

// Runs SQL text (several statements allowed) on a file, creating it.
inline void runSql(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK) {
        sqlite3_close(db);
        throw std::runtime_error("cannot open " + path);
    }
    char* message = nullptr;
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message);
    const std::string error = message ? message : "";
    sqlite3_free(message);
    sqlite3_close(db);
    if (rc != SQLITE_OK) throw std::runtime_error("fixture SQL failed: " + error);
}

// One integer from a query, read with SQLite directly.
inline long long queryInt(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* stmt = nullptr;
    long long value = -1;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW) {
        value = sqlite3_column_int64(stmt, 0);
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return value;
}

// A catalogue named name in dir: the schema, then inserts.
inline std::string makeCatalogue(const testing_support::TempDir& dir,
                                 const std::string& inserts = "",
                                 const std::string& name = "englishdb.mdb") {
    const std::string path = dir.folder() + name;
    runSql(path, schemaText() + "\n" + inserts);
    return path;
}

inline std::string connectionText(const std::string& path) {
    return "DBQ=" + path + ";DRIVER={Microsoft Access Driver (*.mdb)};";
}

// A connection opened on a catalogue file.
struct OpenCatalogue {
    explicit OpenCatalogue(const std::string& path) : data(connection) {
        connection.SetConnectionString(connectionText(path));
        connection.Open();
    }
    platform::Connection connection;
    platform::DataSet data;
};

}  // namespace catalogue_test
