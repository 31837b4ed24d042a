#pragma once

// A small catalogue for the fuzz targets: the shipped schema, made once per
// process with SQLite directly, then laid down afresh for every input.

#include <sqlite3.h>

#include <string>

#include "fuzz/FuzzSupport.h"

namespace fuzz {

// Runs SQL text on a file (creating it); fails the run on an error.
inline void runSql(const std::filesystem::path& file, const std::string& sql) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK) {
        sqlite3_close(db);
        fail("cannot make " + file.string());
    }
    char* message = nullptr;
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message);
    const std::string error = message ? message : "";
    sqlite3_free(message);
    sqlite3_close(db);
    if (rc != SQLITE_OK) fail("fixture SQL failed: " + error);
}

// The bytes of a catalogue holding the schema and then `rows`.
inline std::string catalogueBytes(const std::string& rows) {
    const auto file = scratchFolder() / "fixture.mdb";
    std::error_code ec;
    std::filesystem::remove(file, ec);
    runSql(file, readFile(QUILLORY_SOURCE_DIR "/data/schema.sql") + "\n" + rows);
    std::string bytes = readFile(file);
    std::filesystem::remove(file, ec);
    if (bytes.empty()) fail("the fixture catalogue is empty");
    return bytes;
}

inline std::string connectionText(const std::filesystem::path& file) {
    return "DBQ=" + file.string() + ";DRIVER={Microsoft Access Driver (*.mdb)};";
}

}  // namespace fuzz
