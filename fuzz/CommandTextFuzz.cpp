// The database layer on random command texts. Whatever a text does when it
// is accepted, a text that is refused (by the layer or by SQLite, while it
// is compiled or while it runs) changes nothing: not the tables, not the
// schema, not the connection's settings, and no file appears.

#include <sqlite3.h>

#include <string>
#include <vector>

#include "fuzz/CatalogueFixture.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/SqliteJail.h"
#include "platform/Database.h"

namespace {

// Built once per process, since the static is initialised on first call: the shipped schema plus
// three types and two programs. Every input starts from a copy of these bytes, so no run sees
// another run's writes.
const std::string& templateCatalogue() {
    static const std::string bytes = fuzz::catalogueBytes(
        "INSERT INTO SoftType (TypeName, TypeIntro, FatherID) VALUES ('Games', 'fun', 0), "
        "('Tools', '', 0), ('Puzzles', 'it''s', 1);"
        "INSERT INTO SoftDetail (SoftName, SoftChildID, SoftSize, SoftAddress) VALUES "
        "('Chess', 3, 120, '/media/cd/chess.exe'), ('Editor', 2, 4, '/media/cd/ed{Dir}');");
    return bytes;
}

// Every value of a query's rows as one text.
void appendRows(sqlite3* db, const std::string& sql, std::string& out) {
    sqlite3_stmt* stmt = nullptr;
    // A query that cannot be prepared writes its error into the state rather than failing, so it
    // still compares equal before and after if it fails the same way both times.
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
        out += "[cannot read: " + sql + ": " + sqlite3_errmsg(db) + "]";
        return;
    }
    int rc;
    // Each value becomes its text followed by '|' and each row ends in a newline; a step that ends
    // in an error rather than SQLITE_DONE is also recorded, so a partial read shows up in the
    // comparison.
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, c));
            out += text ? text : "<null>";
            out += '|';
        }
        out += '\n';
    }
    if (rc != SQLITE_DONE) out += std::string("[read failed: ") + sqlite3_errmsg(db) + "]";
    sqlite3_finalize(stmt);
}

// What a refused text must leave as it was.
std::string stateOf(platform::Connection& connection) {
    sqlite3* db = connection.Handle();
    std::string state;
    // Both the main and the temp schema are read in rowid order, so any object created or dropped
    // in either changes the text.
    appendRows(db, "SELECT type, name, tbl_name, sql FROM main.sqlite_master ORDER BY rowid",
               state);
    appendRows(db, "SELECT type, name, tbl_name, sql FROM temp.sqlite_master ORDER BY rowid",
               state);
    std::vector<std::string> tables;
    {
        sqlite3_stmt* stmt = nullptr;
        // The names are collected and this statement is finalised before the tables are read; if
        // prepare fails, stmt stays null and the loop guard skips the reading.
        sqlite3_prepare_v2(db, "SELECT name FROM main.sqlite_master WHERE type = 'table'", -1,
                           &stmt, nullptr);
        while (stmt && sqlite3_step(stmt) == SQLITE_ROW) {
            tables.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
        }
        sqlite3_finalize(stmt);
    }
    for (const std::string& table : tables) {
        std::string quoted = "\"";
        // Doubles each double quote in the name, so a table named a"b is read as "a""b".
        for (const char c : table) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
        quoted += "\"";
        state += "table " + table + ":\n";
        appendRows(db, "SELECT * FROM main." + quoted, state);
    }
    for (const char* pragma : {"query_only",
                               "foreign_keys",
                               "recursive_triggers",
                               "reverse_unordered_selects",
                               "defer_foreign_keys",
                               "ignore_check_constraints",
                               "trusted_schema",
                               "legacy_alter_table",
                               "cache_size",
                               "journal_mode",
                               "synchronous",
                               "temp_store",
                               "automatic_index",
                               "cell_size_check",
                               "busy_timeout",
                               "database_list",
                               "locking_mode",
                               "secure_delete",
                               "cache_spill",
                               "mmap_size",
                               "max_page_count",
                               "wal_autocheckpoint",
                               "user_version",
                               "application_id",
                               "schema_version",
                               "encoding",
                               "auto_vacuum",
                               "page_size",
                               "analysis_limit",
                               "soft_heap_limit",
                               "threads",
                               "count_changes",
                               "full_column_names",
                               "short_column_names",
                               "empty_result_callbacks",
                               "checkpoint_fullfsync",
                               "fullfsync"}) {
        state += std::string(pragma) + "=";
        appendRows(db, std::string("PRAGMA ") + pragma, state);
    }
    // LIKE's letter case is a setting that cannot be read back.
    appendRows(db, "SELECT 'a' LIKE 'A', 'a' GLOB 'a'", state);
    // Catches a transaction that a refused text opened and left open.
    state += "autocommit=" + std::to_string(sqlite3_get_autocommit(db)) + "\n";
    state += "readonly=" + std::to_string(sqlite3_db_readonly(db, "main")) + "\n";
    // Any file in the scratch folder, including the catalogue itself and any journal or attached
    // file, adds a line, so a file created by a refused text breaks the comparison.
    for (const auto& entry : std::filesystem::directory_iterator(fuzz::scratchFolder())) {
        state += "file " + entry.path().filename().string() + "\n";
    }
    return state;
}

// Bounds the work of one text; a text stopped so is refused like any other.
int stopLongWork(void*) { return 1; }

void limitWork(sqlite3* db, bool on) {
    // While on, SQLite calls the handler about every 200000 virtual-machine steps, and its nonzero
    // return stops the statement; off removes it, so stateOf's own queries are never stopped.
    sqlite3_progress_handler(db, on ? 200000 : 0, on ? stopLongWork : nullptr, nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The jail goes in before any file is opened, including the template built below; the heap
    // limit caps SQLite at 256 << 20 = 268435456 bytes.
    fuzz::jailSqlite();
    sqlite3_hard_heap_limit64(256 << 20);
    (void)templateCatalogue();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const auto file = fuzz::scratchFolder() / "englishdb.mdb";
    // Removes everything the previous input left, so every run starts from the same folder and the
    // same catalogue.
    for (const auto& entry : std::filesystem::directory_iterator(fuzz::scratchFolder())) {
        std::error_code ec;
        std::filesystem::remove_all(entry.path(), ec);
    }
    fuzz::writeFile(file, templateCatalogue());

    platform::Connection connection;
    // A timeout of 0 makes a locked database fail at once instead of waiting.
    connection.SetBusyTimeout(0);
    connection.SetConnectionString(fuzz::connectionText(file));
    connection.Open();
    // Caps any string or blob at 1 << 20 = 1048576 bytes.
    sqlite3_limit(connection.Handle(), SQLITE_LIMIT_LENGTH, 1 << 20);
    platform::DataSet rs(connection);

    // Takes the state first and compares it again only when run throws DbError; an accepted text
    // may change anything, and any other exception goes up uncaught.
    const auto attempt = [&](const char* how, auto&& run) {
        const std::string before = stateOf(connection);
        limitWork(connection.Handle(), true);
        bool refused = false;
        try {
            run();
        } catch (const platform::DbError&) {
            refused = true;
        }
        // The limit is lifted before the second snapshot, so that snapshot runs to its end.
        limitWork(connection.Handle(), false);
        if (refused) {
            const std::string after = stateOf(connection);
            if (after != before) {
                fuzz::fail(std::string("a text refused by ") + how + " changed the connection\n" +
                           "before:\n" + before + "\nafter:\n" + after);
            }
        }
    };
    // The same text is run twice: first as a command, then as a query against whatever the command
    // left.
    attempt("Execute", [&] { connection.Execute(text); });
    attempt("DataSet::Open", [&] {
        rs.SetCommandText(text);
        rs.Open();
        // Steps through every counted row, so an error raised while rows are fetched is also a
        // refusal.
        for (int i = 0; i < rs.RecordCount(); ++i) rs.Next();
    });
    // The data set is closed before the connection it was made from.
    rs.Close();
    connection.Close();
    return 0;
}
