#include "platform/Database.h"

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "platform/CatalogueSchema.h"
#include "platform/FieldValue.h"
#include "platform/Text.h"

namespace platform {

struct StepBudget {
    using Clock = std::chrono::steady_clock;
    enum class Stop { None, Steps, Time };

    std::int64_t perStatement = Connection::kDefaultStatementBudget;
    std::int64_t left = Connection::kDefaultStatementBudget;
    std::chrono::milliseconds timeLimit = Connection::kDefaultStatementTimeLimit;
    Clock::time_point deadline = Clock::time_point::max();
    Stop stoppedBy = Stop::None;
};

namespace {

// How many virtual-machine steps pass between two looks at the budget and
// the clock: a step that takes long (a function over a long value) is
// rare, so the clock is read often enough without costing a search time.
constexpr int kStepsPerCheck = 1000;

extern "C" int stopPastBudget(void* context) {
    auto* budget = static_cast<StepBudget*>(context);
    budget->left -= kStepsPerCheck;
    if (budget->left < 0) {
        budget->stoppedBy = StepBudget::Stop::Steps;
        return 1;
    }
    if (StepBudget::Clock::now() >= budget->deadline) {
        budget->stoppedBy = StepBudget::Stop::Time;
        return 1;
    }
    return 0;
}

// Pages kept in memory: room for the whole file, so a search through every
// row reads the file from the disk once rather than on every search, but at
// least 64 MiB (for the rows added later) and at most 96 MiB, which holds a
// catalogue of a million softs while a list of all of them, read through
// the same pages, still fits in memory beside it.
constexpr std::uintmax_t kMinCacheKiB = 64 * 1024;
constexpr std::uintmax_t kMaxCacheKiB = 96 * 1024;

std::string cacheSizePragma(std::uintmax_t fileBytes) {
    const std::uintmax_t kib =
        std::clamp<std::uintmax_t>(fileBytes / 1024 + 1024, kMinCacheKiB, kMaxCacheKiB);
    // In KiB when negative.
    return "PRAGMA cache_size = -" + std::to_string(kib);
}

std::size_t findNoCase(std::string_view text, std::string_view what, std::size_t from = 0) {
    if (what.size() > text.size()) return std::string_view::npos;
    for (std::size_t i = from; i + what.size() <= text.size(); ++i) {
        if (equalsIgnoreCase(text.substr(i, what.size()), what)) return i;
    }
    return std::string_view::npos;
}

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f'; }

bool isWordChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           static_cast<unsigned char>(c) >= 0x80;
}

// The Access dialect's "DELETE * FROM" (any letter case, any blanks) is
// "DELETE FROM" in SQLite: the asterisk becomes a blank.
std::string acceptAccessDelete(std::string_view sql) {
    std::string out(sql);
    std::size_t i = 0;
    while (i < out.size() && isBlank(out[i])) ++i;
    if (!equalsIgnoreCase(std::string_view(out).substr(i, 6), "delete")) return out;
    i += 6;
    std::size_t j = i;
    while (j < out.size() && isBlank(out[j])) ++j;
    if (j >= out.size() || out[j] != '*') return out;
    const std::size_t star = j++;
    while (j < out.size() && isBlank(out[j])) ++j;
    if (!equalsIgnoreCase(std::string_view(out).substr(j, 4), "from")) return out;
    if (j + 4 < out.size() && isWordChar(out[j + 4])) return out;
    out[star] = ' ';
    return out;
}

std::string withStatement(const std::string& message, std::string_view sql) {
    return message + "\nStatement: " + std::string(sql);
}

struct StatementDeleter {
    void operator()(sqlite3_stmt* stmt) const noexcept { sqlite3_finalize(stmt); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

struct DatabaseDeleter {
    void operator()(sqlite3* db) const noexcept { sqlite3_close_v2(db); }
};
using DatabaseHandle = std::unique_ptr<sqlite3, DatabaseDeleter>;

bool isSqlSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The number of statements in a command text, found by reading it, never by
// compiling it: blanks, comments and ';' make no statement, and a ';' inside
// quotes, brackets or a comment ends none. SQLite reads no further than a NUL.
std::size_t countStatements(std::string_view sql) {
    sql = sql.substr(0, sql.find('\0'));
    std::size_t count = 0;
    bool inStatement = false;
    std::size_t i = 0;
    while (i < sql.size()) {
        const char c = sql[i];
        if (isSqlSpace(c)) {
            ++i;
        } else if (sql.compare(i, 2, "--") == 0) {
            const std::size_t lineEnd = sql.find('\n', i);
            i = lineEnd == std::string_view::npos ? sql.size() : lineEnd + 1;
        } else if (sql.compare(i, 2, "/*") == 0) {
            const std::size_t close = sql.find("*/", i + 2);
            i = close == std::string_view::npos ? sql.size() : close + 2;
        } else if (c == ';') {
            inStatement = false;
            ++i;
        } else {
            if (!inStatement) ++count;
            inStatement = true;
            if (c == '\'' || c == '"' || c == '`' || c == '[') {
                // A quoted text or name; a doubled quote stands for itself.
                const char close = c == '[' ? ']' : c;
                std::size_t j = i + 1;
                for (;;) {
                    j = sql.find(close, j);
                    if (j == std::string_view::npos) return count;  // SQLite refuses it
                    if (close != ']' && j + 1 < sql.size() && sql[j + 1] == close) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                i = j + 1;
            } else {
                ++i;
            }
        }
    }
    return count;
}

// Set while a command text is being compiled. Compiling applies some
// settings at once (a PRAGMA, even one that a syntax error follows), so the
// authorizer refuses PRAGMA, ATTACH and DETACH there; the layer's own set-up
// runs outside and is not affected.
thread_local bool compilingCommandText = false;

class CommandTextScope {
public:
    CommandTextScope() { compilingCommandText = true; }
    ~CommandTextScope() { compilingCommandText = false; }
    CommandTextScope(const CommandTextScope&) = delete;
    CommandTextScope& operator=(const CommandTextScope&) = delete;
};

extern "C" int authorizeCommandText(void*, int action, const char*, const char*, const char*,
                                    const char*) {
    if (!compilingCommandText) return SQLITE_OK;
    switch (action) {
        case SQLITE_PRAGMA:
        case SQLITE_ATTACH:
        case SQLITE_DETACH:
            return SQLITE_DENY;
        default:
            return SQLITE_OK;
    }
}

[[noreturn]] void refuseSecondStatement(std::string_view commandText) {
    throw DbError(withStatement(
        "Only one statement can be run at a time; the text holds more than one.", commandText));
}

// Prepares exactly one statement. A text that holds a second statement after
// the first is refused before anything runs; blanks, comments and ';' after
// the statement are fine. What follows the first statement is never compiled,
// since some settings (PRAGMA) take effect while a statement is compiled.
Statement prepareOne(sqlite3* db, std::string_view commandText) {
    const std::string sql = acceptAccessDelete(commandText);
    if (countStatements(sql) > 1) refuseSecondStatement(commandText);
    const char* const end = sql.data() + sql.size();
    const char* pos = sql.data();
    while (pos < end) {
        sqlite3_stmt* raw = nullptr;
        const char* tail = nullptr;
        int rc = SQLITE_OK;
        {
            const CommandTextScope scope;
            rc = sqlite3_prepare_v2(db, pos, static_cast<int>(end - pos), &raw, &tail);
        }
        Statement stmt(raw);
        if (rc == SQLITE_AUTH) {
            throw DbError(withStatement(
                "A command text may not change the connection's settings or attach a database "
                "(PRAGMA, ATTACH and DETACH are refused).",
                commandText));
        }
        if (rc != SQLITE_OK) throw DbError(withStatement(sqlite3_errmsg(db), commandText));
        if (stmt) {
            // Where SQLite's reading of the first statement ends elsewhere than
            // ours, what it leaves must still hold no statement.
            if (tail && tail < end &&
                countStatements(std::string_view(tail, static_cast<std::size_t>(end - tail))) > 0) {
                refuseSecondStatement(commandText);
            }
            return stmt;
        }
        if (!tail || tail <= pos) break;
        pos = tail;
    }
    throw DbError(withStatement("The statement is empty.", commandText));
}

void bindParams(const Connection& connection, sqlite3_stmt* stmt, const DbParams& params,
                std::string_view commandText) {
    const int expected = sqlite3_bind_parameter_count(stmt);
    if (expected != static_cast<int>(params.size())) {
        throw DbError(withStatement("The statement takes " + std::to_string(expected) +
                                        " values, but " + std::to_string(params.size()) +
                                        " were given.",
                                    commandText));
    }
    for (std::size_t i = 0; i < params.size(); ++i) {
        const int index = static_cast<int>(i) + 1;
        int rc = SQLITE_OK;
        if (const auto* number = std::get_if<std::int64_t>(&params[i])) {
            rc = sqlite3_bind_int64(stmt, index, *number);
        } else {
            const auto& text = std::get<std::string>(params[i]);
            rc = sqlite3_bind_text64(stmt, index, text.data(), text.size(), SQLITE_TRANSIENT,
                                     SQLITE_UTF8);
        }
        if (rc != SQLITE_OK) throw DbError(withStatement(connection.FailureText(rc), commandText));
    }
}

// Binds the parameters and runs the statement to its end; a row set that
// comes back is dropped.
void runToEnd(Connection& connection, sqlite3_stmt* stmt, const DbParams& params,
              std::string_view sql) {
    bindParams(connection, stmt, params, sql);
    connection.StartStatement();
    for (;;) {
        const int rc = sqlite3_step(stmt);
        if (rc == SQLITE_DONE) break;
        if (rc == SQLITE_ROW) continue;
        throw DbError(withStatement(connection.FailureText(rc), sql));
    }
}

sqlite3* requireOpen(sqlite3* db) {
    if (!db) throw DbError("The catalogue database is not connected.");
    return db;
}

std::string inQuotes(std::string_view text) { return "\"" + std::string(text) + "\""; }

// ---------------------------------------------------------------------------
// The shape of a catalogue

// Runs a query whose statement is fixed, calling row for each row; returns
// SQLite's result code, SQLITE_DONE when every row was read.
template <typename Row>
int eachRow(sqlite3* db, const char* sql, const std::vector<std::string>& params, Row&& row) {
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
    Statement stmt(raw);
    if (rc != SQLITE_OK) return rc;
    for (std::size_t i = 0; i < params.size(); ++i) {
        rc = sqlite3_bind_text(stmt.get(), static_cast<int>(i) + 1, params[i].c_str(), -1,
                               SQLITE_TRANSIENT);
        if (rc != SQLITE_OK) return rc;
    }
    while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) row(stmt.get());
    return rc;
}

std::string columnText(sqlite3_stmt* stmt, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    return text ? text : "";
}

constexpr const char* kTablesQuery =
    "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE "
    "'\\' ORDER BY rowid";
// What the schema holds under a table's name: a table, a view or nothing.
constexpr const char* kObjectQuery =
    "SELECT type, sql FROM sqlite_master WHERE lower(name) = lower(?) AND type IN ('table', "
    "'view')";
// A column is generated when hidden is 2 (virtual) or 3 (stored).
constexpr const char* kColumnsQuery = "SELECT name, hidden FROM pragma_table_xinfo(?)";
constexpr const char* kTriggersQuery =
    "SELECT name, tbl_name, sql FROM sqlite_master WHERE type = 'trigger' ORDER BY rowid";

// A statement's text with every run of blanks made one blank, so a
// trigger's text compares without regard to how its lines are laid out.
std::string normalizedSql(std::string_view sql) {
    std::string out;
    out.reserve(sql.size());
    bool blank = false;
    for (const char c : sql) {
        if (isSqlSpace(c)) {
            blank = !out.empty();
            continue;
        }
        if (blank) out.push_back(' ');
        blank = false;
        out.push_back(c);
    }
    return out;
}

struct TableShape {
    std::string name;
    std::vector<std::string> columns;
};

struct TriggerShape {
    std::string table;
    std::string sql;  // normalized
};

// The tables, their columns and the triggers of the built-in schema, read
// from a database made from it in memory.
struct CatalogueShape {
    std::vector<TableShape> tables;
    std::vector<TriggerShape> triggers;

    CatalogueShape() {
        sqlite3* raw = nullptr;
        const int opened = sqlite3_open_v2(
            ":memory:", &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
            nullptr);
        DatabaseHandle db(raw);
        const auto fail = [&] {
            throw DbError(
                std::string("The catalogue schema built into the program cannot be read: ") +
                (db ? sqlite3_errmsg(db.get()) : sqlite3_errstr(opened)));
        };
        if (opened != SQLITE_OK) fail();
        if (sqlite3_exec(db.get(), generated::kCatalogueSchemaText, nullptr, nullptr, nullptr) !=
            SQLITE_OK)
            fail();
        if (eachRow(db.get(), kTablesQuery, {}, [&](sqlite3_stmt* stmt) {
                tables.push_back({columnText(stmt, 0), {}});
            }) != SQLITE_DONE)
            fail();
        for (TableShape& table : tables) {
            if (eachRow(db.get(), kColumnsQuery, {table.name}, [&](sqlite3_stmt* stmt) {
                    table.columns.push_back(columnText(stmt, 0));
                }) != SQLITE_DONE)
                fail();
        }
        if (eachRow(db.get(), kTriggersQuery, {}, [&](sqlite3_stmt* stmt) {
                triggers.push_back({columnText(stmt, 1), normalizedSql(columnText(stmt, 2))});
            }) != SQLITE_DONE)
            fail();
    }
};

const CatalogueShape& expectedShape() {
    static const CatalogueShape shape;
    return shape;
}

bool containsNoCase(const std::vector<std::string>& names, std::string_view name) {
    return std::any_of(names.begin(), names.end(),
                       [&](const std::string& n) { return equalsIgnoreCase(n, name); });
}

std::string joined(const std::vector<std::string>& names) {
    std::string out;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0) out += i + 1 == names.size() ? " and " : ", ";
        out += names[i];
    }
    return out;
}

// Refuses a catalogue whose tables are not what the programs read: each
// table of the schema an ordinary table with all its columns, none of them
// generated, and on them no trigger but the schema's own. Reading the
// shape runs no function of the file.
void checkCatalogueShape(sqlite3* db, Connection& connection, const std::string& path) {
    const auto refuse = [&](const std::string& what) {
        throw DbError("The catalogue database " + inQuotes(path) + " cannot be used: " + what +
                      ".");
    };
    const auto check = [&](int rc) {
        if (rc == SQLITE_DONE) return;
        if (rc == SQLITE_INTERRUPT) throw DbError(connection.FailureText(rc));
        throw DbError("The file " + inQuotes(path) +
                      " is no catalogue database: " + sqlite3_errmsg(db));
    };
    const CatalogueShape& expected = expectedShape();
    for (const TableShape& table : expected.tables) {
        std::string type;
        std::string sql;
        connection.StartStatement();
        check(eachRow(db, kObjectQuery, {table.name}, [&](sqlite3_stmt* stmt) {
            type = columnText(stmt, 0);
            sql = columnText(stmt, 1);
        }));
        if (type.empty()) refuse("it lacks the table " + table.name);
        if (type != "table") refuse(table.name + " is a view, not a table");
        if (findNoCase(normalizedSql(sql).substr(0, 21), "CREATE VIRTUAL TABLE") == 0)
            refuse(table.name + " is a virtual table, not an ordinary one");

        std::vector<std::string> columns;
        std::vector<std::string> generatedColumns;
        connection.StartStatement();
        check(eachRow(db, kColumnsQuery, {table.name}, [&](sqlite3_stmt* stmt) {
            columns.push_back(columnText(stmt, 0));
            const int hidden = sqlite3_column_int(stmt, 1);
            if (hidden == 2 || hidden == 3) generatedColumns.push_back(columns.back());
        }));
        if (!generatedColumns.empty()) {
            refuse("the table " + table.name + " has the generated column" +
                   (generatedColumns.size() > 1 ? "s " : " ") + joined(generatedColumns));
        }
        std::vector<std::string> missing;
        for (const std::string& column : table.columns) {
            if (!containsNoCase(columns, column)) missing.push_back(column);
        }
        if (!missing.empty()) {
            refuse("the table " + table.name + " lacks the column" +
                   (missing.size() > 1 ? "s " : " ") + joined(missing));
        }
    }

    connection.StartStatement();
    std::string foreign;
    std::string foreignTable;
    check(eachRow(db, kTriggersQuery, {}, [&](sqlite3_stmt* stmt) {
        if (!foreign.empty()) return;
        const std::string table = columnText(stmt, 1);
        const bool onCatalogueTable =
            std::any_of(expected.tables.begin(), expected.tables.end(),
                        [&](const TableShape& t) { return equalsIgnoreCase(t.name, table); });
        if (!onCatalogueTable) return;
        const std::string sql = normalizedSql(columnText(stmt, 2));
        const bool own = std::any_of(expected.triggers.begin(), expected.triggers.end(),
                                     [&](const TriggerShape& t) {
                                         return equalsIgnoreCase(t.table, table) && t.sql == sql;
                                     });
        if (!own) {
            foreign = columnText(stmt, 0);
            foreignTable = table;
        }
    }));
    if (!foreign.empty()) {
        refuse("the table " + foreignTable + " has the trigger " + foreign +
               ", which a catalogue may not hold");
    }
}

}  // namespace

std::string DatabasePathFromConnectionText(std::string_view connectionText) {
    const std::size_t key = findNoCase(connectionText, "DBQ=");
    if (key == std::string_view::npos) {
        throw DbError("The connection text names no database file: " + std::string(connectionText));
    }
    const std::size_t start = key + 4;
    std::size_t stop = findNoCase(connectionText, ";DRIVER=", start);
    if (stop == std::string_view::npos) stop = connectionText.find(';', start);
    if (stop == std::string_view::npos) stop = connectionText.size();
    std::string path(connectionText.substr(start, stop - start));
    if (path.empty()) {
        throw DbError("The connection text names no database file: " + std::string(connectionText));
    }
    return path;
}

// ---------------------------------------------------------------------------
// Connection

Connection::Connection() : budget_(std::make_unique<StepBudget>()) {}

Connection::~Connection() { Close(); }

void Connection::SetStatementBudget(std::int64_t steps) {
    budget_->perStatement = std::max<std::int64_t>(steps, 1);
}

std::int64_t Connection::StatementBudget() const { return budget_->perStatement; }

void Connection::SetStatementTimeLimit(std::chrono::milliseconds limit) {
    budget_->timeLimit = std::max(limit, std::chrono::milliseconds(1));
}

std::chrono::milliseconds Connection::StatementTimeLimit() const { return budget_->timeLimit; }

void Connection::StartStatement() {
    budget_->left = budget_->perStatement;
    budget_->deadline = StepBudget::Clock::now() + budget_->timeLimit;
    budget_->stoppedBy = StepBudget::Stop::None;
}

std::string Connection::FailureText(int resultCode) const {
    switch (resultCode & 0xff) {
        case SQLITE_INTERRUPT:
            if (budget_->stoppedBy == StepBudget::Stop::Time) {
                const auto limit = budget_->timeLimit.count();
                const std::string span = limit % 1000 == 0 ? std::to_string(limit / 1000) + " s"
                                                           : std::to_string(limit) + " ms";
                return "The statement was stopped: it ran longer than the " + span +
                       " any statement may take on the catalogue database " + inQuotes(path_) +
                       ". The file may hold a trigger or a view that works too long; it cannot "
                       "be used.";
            }
            return "The statement was stopped: it ran past the work any statement may take on "
                   "the catalogue database " +
                   inQuotes(path_) +
                   ". The file may hold a trigger or a view that never ends; it cannot be used.";
        case SQLITE_TOOBIG:
            return "The statement was stopped: it met a value longer than " +
                   std::to_string(kMaxValueBytes / (1024 * 1024)) +
                   " MiB in the catalogue database " + inQuotes(path_) + ".";
        default:
            return db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(resultCode);
    }
}

void Connection::SetConnectionString(std::string text) { connectionString_ = std::move(text); }

void Connection::SetBusyTimeout(int milliseconds) {
    busyTimeoutMs_ = std::max(milliseconds, 0);
    if (db_) sqlite3_busy_timeout(db_, busyTimeoutMs_);
}

void Connection::Open() {
    Close();
    std::string path = DatabasePathFromConnectionText(connectionString_);
    path_ = path;

    // SQLite would take a missing file for a new, empty database; the
    // catalogue ships with the programs and is never created here.
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    if (ec || !std::filesystem::exists(status)) {
        throw DbError("The catalogue database " + inQuotes(path) + " does not exist.");
    }
    if (!std::filesystem::is_regular_file(status)) {
        throw DbError("The file " + inQuotes(path) + " is no catalogue database.");
    }

    // Read-write where the medium allows it; SQLite falls back to read-only
    // by itself on a write-protected file or medium (a burned disc). A
    // connection is used by one thread, so SQLite need not lock each call.
    sqlite3* raw = nullptr;
    const int rc =
        sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    DatabaseHandle db(raw);
    if (rc != SQLITE_OK) {
        const std::string reason = db ? sqlite3_errmsg(db.get()) : sqlite3_errstr(rc);
        throw DbError("Cannot open the catalogue database " + inQuotes(path) + ": " + reason);
    }
    // The file is not trusted: no schema change through the connection's own
    // back doors, no function in the schema (trigger, view, generated
    // column) that may have side effects, a cap on every value's length and
    // on the work of each statement, the schema check below included.
    sqlite3_db_config(db.get(), SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(db.get(), SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_limit(db.get(), SQLITE_LIMIT_LENGTH, kMaxValueBytes);
    sqlite3_progress_handler(db.get(), kStepsPerCheck, stopPastBudget, budget_.get());
    StartStatement();

    // Connecting waits for another program's lock at most the busy timeout
    // in all: the schema check below waits for it, and what follows it only
    // gets the time that is left.
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(busyTimeoutMs_);
    sqlite3_busy_timeout(db.get(), busyTimeoutMs_);

    // A catalogue is an SQLite file holding both tables. Reading the schema
    // is also what tells a file of another kind apart.
    {
        sqlite3_stmt* rawStmt = nullptr;
        int check = sqlite3_prepare_v2(db.get(),
                                       "SELECT count(*) FROM sqlite_master WHERE type IN "
                                       "('table', 'view') AND lower(name) IN ('softtype', "
                                       "'softdetail')",
                                       -1, &rawStmt, nullptr);
        Statement stmt(rawStmt);
        int tables = 0;
        if (check == SQLITE_OK) {
            check = sqlite3_step(stmt.get());
            if (check == SQLITE_ROW) tables = sqlite3_column_int(stmt.get(), 0);
        }
        if (check != SQLITE_OK && check != SQLITE_ROW) {
            const int primary = check & 0xff;
            if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED) {
                throw DbError("Cannot open the catalogue database " + inQuotes(path) +
                              ": another program holds it locked (" + sqlite3_errmsg(db.get()) +
                              "). Try again when that program is done with it.");
            }
            if (primary == SQLITE_CANTOPEN || primary == SQLITE_PERM || primary == SQLITE_IOERR) {
                throw DbError("Cannot open the catalogue database " + inQuotes(path) + ": " +
                              sqlite3_errmsg(db.get()));
            }
            throw DbError("The file " + inQuotes(path) +
                          " is no catalogue database: " + sqlite3_errmsg(db.get()));
        }
        if (tables != 2) {
            throw DbError("The file " + inQuotes(path) +
                          " is no catalogue database: it lacks the tables SoftType and "
                          "SoftDetail.");
        }
    }
    checkCatalogueShape(db.get(), *this, path);

    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    sqlite3_busy_timeout(db.get(), static_cast<int>(std::max<std::int64_t>(left.count(), 0)));

    // Room to keep a large catalogue's pages between queries (taken only as
    // pages are read). The schema is read by now, so this needs no lock.
    const std::uintmax_t fileBytes = std::filesystem::file_size(path, ec);
    sqlite3_exec(db.get(), cacheSizePragma(ec ? 0 : fileBytes).c_str(), nullptr, nullptr, nullptr);

    // Keep the catalogue one file (rollback journal): a file that another
    // tool left in WAL mode goes back to the rollback journal where the
    // medium is writable.
    if (!sqlite3_db_readonly(db.get(), "main")) {
        sqlite3_stmt* rawStmt = nullptr;
        if (sqlite3_prepare_v2(db.get(), "PRAGMA journal_mode", -1, &rawStmt, nullptr) ==
            SQLITE_OK) {
            Statement stmt(rawStmt);
            if (sqlite3_step(stmt.get()) == SQLITE_ROW) {
                const auto* mode =
                    reinterpret_cast<const char*>(sqlite3_column_text(stmt.get(), 0));
                if (mode && equalsIgnoreCase(mode, "wal")) {
                    stmt.reset();
                    sqlite3_exec(db.get(), "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr);
                }
            }
        }
    }

    sqlite3_busy_timeout(db.get(), busyTimeoutMs_);
    // Command texts may not change settings or attach files (see
    // authorizeCommandText); installed last, so the set-up above is free.
    sqlite3_set_authorizer(db.get(), authorizeCommandText, nullptr);

    // Each opening gets its own number, so no stamp of an earlier opening
    // (or another connection) can equal one of this.
    static std::atomic<std::uint64_t> openings{0};
    opening_ = ++openings;
    db_ = db.release();
}

void Connection::Close() noexcept {
    if (db_) {
        sqlite3_close_v2(db_);
        db_ = nullptr;
    }
}

void Connection::Execute(std::string_view sql, const DbParams& params) {
    sqlite3* db = requireOpen(db_);
    Statement stmt = prepareOne(db, sql);
    runToEnd(*this, stmt.get(), params, sql);
}

std::int64_t Connection::LastInsertId() const {
    return sqlite3_last_insert_rowid(requireOpen(db_));
}

ContentStamp Connection::CurrentStamp() {
    sqlite3* db = requireOpen(db_);
    // The data version tells of other connections' commits; the change count
    // of this connection's own rows, triggers' included.
    StartStatement();
    sqlite3_stmt* rawStmt = nullptr;
    int rc = sqlite3_prepare_v2(db, "PRAGMA data_version", -1, &rawStmt, nullptr);
    Statement stmt(rawStmt);
    if (rc == SQLITE_OK) rc = sqlite3_step(stmt.get());
    if (rc != SQLITE_ROW) throw DbError(FailureText(rc));
    return {opening_, sqlite3_column_int64(stmt.get(), 0), sqlite3_total_changes64(db)};
}

// ---------------------------------------------------------------------------
// DataSet

DataSet::DataSet(Connection& connection) : connection_(connection) {}

DataSet::~DataSet() { Close(); }

void DataSet::SetCommandText(std::string sql, DbParams params) {
    sql_ = std::move(sql);
    params_ = std::move(params);
}

void DataSet::Open() {
    Close();
    sqlite3* db = requireOpen(connection_.Handle());
    Statement stmt = prepareOne(db, sql_);
    bindParams(connection_, stmt.get(), params_, sql_);
    connection_.StartStatement();

    const int columnCount = sqlite3_column_count(stmt.get());
    std::vector<std::string> columns;
    columns.reserve(static_cast<std::size_t>(columnCount));
    for (int c = 0; c < columnCount; ++c) {
        const char* name = sqlite3_column_name(stmt.get(), c);
        columns.emplace_back(name ? name : "");
    }

    const std::size_t width = static_cast<std::size_t>(columnCount);
    std::vector<Block> blocks;
    std::size_t rows = 0;
    for (;;) {
        const int rc = sqlite3_step(stmt.get());
        if (rc == SQLITE_DONE) break;
        if (rc != SQLITE_ROW) throw DbError(withStatement(connection_.FailureText(rc), sql_));
        if (rows % kBlockRows == 0) {
            Block& fresh = blocks.emplace_back();
            // Most queries return a few rows: the first block grows as needed
            // rather than taking room for kBlockRows rows at once.
            fresh.cells.reserve((blocks.size() == 1 ? kFirstBlockRows : kBlockRows) * width);
            if (blocks.size() > 1) {
                fresh.text.reserve(blocks[blocks.size() - 2].text.size());
            }
        }
        Block& block = blocks.back();
        ++rows;
        for (int c = 0; c < columnCount; ++c) {
            switch (sqlite3_column_type(stmt.get(), c)) {
                case SQLITE_INTEGER:
                    block.cells.emplace_back(std::in_place_type<std::int64_t>,
                                             sqlite3_column_int64(stmt.get(), c));
                    break;
                case SQLITE_FLOAT:
                    block.cells.emplace_back(std::in_place_type<double>,
                                             sqlite3_column_double(stmt.get(), c));
                    break;
                case SQLITE_NULL:
                    block.cells.emplace_back();
                    break;
                default: {
                    const auto* text =
                        reinterpret_cast<const char*>(sqlite3_column_text(stmt.get(), c));
                    const auto bytes =
                        static_cast<std::size_t>(sqlite3_column_bytes(stmt.get(), c));
                    block.cells.emplace_back(std::in_place_type<TextRef>,
                                             TextRef{block.text.size(), bytes});
                    if (text) block.text.append(text, bytes);
                    break;
                }
            }
        }
    }

    columns_ = std::move(columns);
    blocks_ = std::move(blocks);
    rowCount_ = rows;
    current_ = 0;
    active_ = true;
}

void DataSet::Close() noexcept {
    active_ = false;
    columns_.clear();
    blocks_.clear();
    rowCount_ = 0;
    current_ = 0;
}

void DataSet::RequireActive() const {
    if (!active_) throw DbError(withStatement("The query is not open.", sql_));
}

int DataSet::RecordCount() const {
    RequireActive();
    return static_cast<int>(rowCount_);
}

bool DataSet::Eof() const { return !active_ || current_ >= rowCount_; }

void DataSet::First() {
    RequireActive();
    current_ = 0;
}

void DataSet::Next() {
    RequireActive();
    if (current_ < rowCount_) ++current_;
}

int DataSet::ColumnIndex(std::string_view name) const {
    for (std::size_t c = 0; c < columns_.size(); ++c) {
        if (equalsIgnoreCase(columns_[c], name)) return static_cast<int>(c);
    }
    return -1;
}

bool DataSet::HasField(std::string_view name) const { return ColumnIndex(name) >= 0; }

DataSet::Field DataSet::CurrentField(std::string_view name) const {
    if (!active_) {
        throw DbError(
            withStatement("Field " + inQuotes(name) + " read while the query is closed.", sql_));
    }
    const int column = ColumnIndex(name);
    if (column < 0) throw DbError(withStatement("Field " + inQuotes(name) + " not found.", sql_));
    return CurrentFieldAt(column, name);
}

DataSet::Field DataSet::CurrentFieldAt(int column, std::string_view name) const {
    if (!active_) {
        throw DbError(
            withStatement("Field " + inQuotes(name) + " read while the query is closed.", sql_));
    }
    if (column < 0 || static_cast<std::size_t>(column) >= columns_.size())
        throw DbError(withStatement("Field " + inQuotes(name) + " not found.", sql_));
    if (current_ >= rowCount_) {
        throw DbError(
            withStatement("Field " + inQuotes(name) + " read with no current record.", sql_));
    }
    const Block& block = blocks_[current_ / kBlockRows];
    const Cell& cell =
        block.cells[(current_ % kBlockRows) * columns_.size() + static_cast<std::size_t>(column)];
    std::string_view text;
    if (const auto* ref = std::get_if<TextRef>(&cell)) {
        text = std::string_view(block.text).substr(ref->offset, ref->length);
    }
    return Field{&cell, text};
}

int DataSet::FieldIndex(std::string_view name) const {
    RequireActive();
    const int column = ColumnIndex(name);
    if (column < 0) throw DbError(withStatement("Field " + inQuotes(name) + " not found.", sql_));
    return column;
}

std::string_view DataSet::ColumnName(int column) const {
    return column >= 0 && static_cast<std::size_t>(column) < columns_.size()
               ? std::string_view(columns_[static_cast<std::size_t>(column)])
               : std::string_view();
}

std::int64_t DataSet::FieldAsIntegerAt(int column) const {
    const std::string_view name = ColumnName(column);
    const Field field = CurrentFieldAt(column, name);
    RequireValue(field, name);
    return FieldToInteger(field, name);
}

void DataSet::FieldAsStringAt(int column, std::string& out) const {
    const std::string_view name = ColumnName(column);
    const Field field = CurrentFieldAt(column, name);
    RequireValue(field, name);
    if (std::holds_alternative<TextRef>(*field.cell))
        out.assign(field.text);
    else
        out = FieldToString(field);
}

std::int64_t DataSet::FieldValueIntegerAt(int column) const {
    const std::string_view name = ColumnName(column);
    const Field field = CurrentFieldAt(column, name);
    if (std::holds_alternative<std::monostate>(*field.cell)) return 0;
    return FieldToInteger(field, name);
}

void DataSet::RequireValue(const Field& field, std::string_view name) {
    if (std::holds_alternative<std::monostate>(*field.cell)) ThrowNoValue(name);
}

std::int64_t DataSet::FieldToInteger(const Field& field, std::string_view name) {
    if (const auto* number = std::get_if<std::int64_t>(field.cell)) return *number;
    if (const auto* real = std::get_if<double>(field.cell)) return IntegerOfReal(*real, name);
    return IntegerOfText(field.text, name);
}

std::string DataSet::FieldToString(const Field& field) {
    if (const auto* number = std::get_if<std::int64_t>(field.cell)) return std::to_string(*number);
    if (const auto* real = std::get_if<double>(field.cell)) return TextOfReal(*real);
    return std::string(field.text);
}

std::int64_t DataSet::FieldAsInteger(std::string_view name) const {
    const Field field = CurrentField(name);
    RequireValue(field, name);
    return FieldToInteger(field, name);
}

std::string DataSet::FieldAsString(std::string_view name) const {
    const Field field = CurrentField(name);
    RequireValue(field, name);
    return FieldToString(field);
}

std::int64_t DataSet::FieldValueInteger(std::string_view name) const {
    const Field field = CurrentField(name);
    if (std::holds_alternative<std::monostate>(*field.cell)) return 0;
    return FieldToInteger(field, name);
}

std::string DataSet::FieldValueString(std::string_view name) const {
    return FieldToString(CurrentField(name));
}

// ---------------------------------------------------------------------------
// PreparedCommand

PreparedCommand::PreparedCommand(Connection& connection, std::string_view sql)
    : connection_(connection), sql_(sql) {
    stmt_ = prepareOne(requireOpen(connection_.Handle()), sql_).release();
}

PreparedCommand::~PreparedCommand() { sqlite3_finalize(stmt_); }

void PreparedCommand::Execute(const DbParams& params) {
    sqlite3* db = requireOpen(connection_.Handle());
    if (sqlite3_db_handle(stmt_) != db) {
        throw DbError(
            withStatement("The connection was opened again since the statement was "
                          "prepared.",
                          sql_));
    }
    struct Reset {
        sqlite3_stmt* stmt;
        ~Reset() {
            sqlite3_reset(stmt);
            sqlite3_clear_bindings(stmt);
        }
    } reset{stmt_};
    runToEnd(connection_, stmt_, params, sql_);
}

}  // namespace platform

namespace platform {

// The forward-only reader's way in (RowReader.h).
sqlite3_stmt* PrepareQuery(Connection& connection, std::string_view sql, const DbParams& params) {
    Statement stmt = prepareOne(requireOpen(connection.Handle()), sql);
    bindParams(connection, stmt.get(), params, sql);
    return stmt.release();
}

std::string WithStatement(const std::string& message, std::string_view sql) {
    return withStatement(message, sql);
}

}  // namespace platform
