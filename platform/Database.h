#pragma once

// The catalogue database layer over SQLite. It speaks the small part of
// ADO the programs use: a connection opened from an Access-style connection
// text, statements executed on the connection, and a data set that runs one
// query, reads all its rows and steps through them.

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/Error.h"

struct sqlite3;
struct sqlite3_stmt;

namespace platform {

struct StepBudget;

// A bound parameter: an integer key or a text value.
using DbValue = std::variant<std::int64_t, std::string>;
using DbParams = std::vector<DbValue>;

// Returns the database path of an Access-style connection text: what stands
// between "DBQ=" and ";DRIVER=" (or the next ';' when no driver follows).
// Throws DbError when there is none.
std::string DatabasePathFromConnectionText(std::string_view connectionText);

// What a connection saw of its database's contents at one moment. Two
// stamps of one connection are equal only while nothing changed the file:
// another connection's commit, a row this connection changed and opening
// the connection again each give a new stamp.
struct ContentStamp {
    std::uint64_t opening = 0;
    std::int64_t dataVersion = 0;
    std::int64_t changes = 0;
    bool operator==(const ContentStamp&) const = default;
};

class Connection {
public:
    Connection();
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    void SetConnectionString(std::string text);
    const std::string& ConnectionString() const { return connectionString_; }

    // How long connecting and each statement wait for another program's
    // lock (the manager and the quick-add tool share the file) before they
    // give up. Connecting waits at most this long in all.
    static constexpr int kDefaultBusyTimeoutMs = 5000;
    void SetBusyTimeout(int milliseconds);
    int BusyTimeout() const { return busyTimeoutMs_; }

    // A catalogue may come from a disc or a download, so it is opened as
    // untrusted: no value longer than kMaxValueBytes, and no statement (with
    // the triggers it sets off) that runs more than the statement budget of
    // the database's virtual-machine steps, or longer than the statement
    // time limit. Each ends the statement with a DbError naming the file.
    // The budget is ten times what the longest statement on a catalogue of
    // a million softs takes (a search through every introduction, about
    // 2 * 10^7 steps, a fraction of a second), the time limit far more
    // than any statement on such a catalogue takes, and a long job of many
    // statements gets both for each one.
    static constexpr int kMaxValueBytes = 16 * 1024 * 1024;
    static constexpr std::int64_t kDefaultStatementBudget = 200'000'000;
    static constexpr std::chrono::milliseconds kDefaultStatementTimeLimit{10'000};
    void SetStatementBudget(std::int64_t steps);
    std::int64_t StatementBudget() const;
    void SetStatementTimeLimit(std::chrono::milliseconds limit);
    std::chrono::milliseconds StatementTimeLimit() const;

    // Opens the file named by the connection text read-write (read-only
    // where the medium is), never creating it. Throws DbError naming the
    // file when it is missing, locked by another program or no catalogue.
    // A catalogue must have the shape data/schema.sql gives it: SoftType
    // and SoftDetail ordinary tables (no view, no virtual table) holding
    // every column of that schema, none of them generated, and no trigger
    // on either table but the schema's own; anything else is refused with
    // a DbError naming the file and what is wrong.
    // Opening an open connection closes it first.
    void Open();
    void Close() noexcept;
    bool Connected() const { return db_ != nullptr; }
    // The path of the open (or last opened) database file.
    const std::string& DatabasePath() const { return path_; }

    // Executes one statement that returns no rows. Anything after the first
    // statement is refused before anything runs, and so are PRAGMA, ATTACH
    // and DETACH: a refused text changes nothing, settings included. Parameters are bound in
    // order to the statement's '?' placeholders.
    void Execute(std::string_view sql, const DbParams& params = {});

    // The rowid of the last successful INSERT on this connection.
    std::int64_t LastInsertId() const;

    // The stamp of the contents as they are now; cheap, so a window can see
    // whether a table it holds a copy of may have changed before reading it
    // again. Throws DbError on a closed connection or a failed read.
    ContentStamp CurrentStamp();

    sqlite3* Handle() const { return db_; }

    // Gives the next statement the whole budget; the layer calls it before
    // each statement runs.
    void StartStatement();
    // The error text of a statement that failed with SQLite's result code.
    std::string FailureText(int resultCode) const;

private:
    sqlite3* db_ = nullptr;
    // Shared with the database's progress callback, so its address stays.
    std::unique_ptr<StepBudget> budget_;
    std::string connectionString_;
    std::string path_;
    int busyTimeoutMs_ = kDefaultBusyTimeoutMs;
    std::uint64_t opening_ = 0;
};

// One query at a time: set the command text, open (all rows are read, so the
// record count is exact), read fields of the current row, step, close.
class DataSet {
public:
    explicit DataSet(Connection& connection);
    ~DataSet();
    DataSet(const DataSet&) = delete;
    DataSet& operator=(const DataSet&) = delete;

    void SetCommandText(std::string sql, DbParams params = {});
    const std::string& CommandText() const { return sql_; }
    Connection& GetConnection() const { return connection_; }

    // Runs the command text; throws DbError on failure (the data set is then
    // closed). Opening an open data set closes it first.
    void Open();
    void Close() noexcept;
    bool Active() const { return active_; }

    // RecordCount, First and Next throw DbError on a closed data set; Eof is
    // true there. Next at the end stays at the end.
    int RecordCount() const;
    bool Eof() const;
    void First();
    void Next();

    // The common reading: the field converted to an integer or to text.
    // A missing column, no current row, or a NULL value throws DbError.
    std::int64_t FieldAsInteger(std::string_view name) const;
    std::string FieldAsString(std::string_view name) const;
    // The field's own accessors: a NULL value gives 0 or the empty text.
    // A missing column or no current row still throws.
    std::int64_t FieldValueInteger(std::string_view name) const;
    std::string FieldValueString(std::string_view name) const;

    bool HasField(std::string_view name) const;

    // The same readings by a column's position, for reading many rows
    // without looking each name up again. FieldIndex throws DbError on a
    // closed query or a missing column; FieldAsStringAt writes into out,
    // reusing its room.
    int FieldIndex(std::string_view name) const;
    std::int64_t FieldAsIntegerAt(int column) const;
    void FieldAsStringAt(int column, std::string& out) const;
    std::int64_t FieldValueIntegerAt(int column) const;

private:
    // One value as SQLite gave it: NULL, an integer, a real, or a text (a
    // blob's bytes count as text) kept in its block's character store.
    struct TextRef {
        std::size_t offset = 0;
        std::size_t length = 0;
    };
    using Cell = std::variant<std::monostate, std::int64_t, double, TextRef>;
    // kBlockRows rows, row-major, with the characters of their texts in one
    // store, so a large result is read with few allocations and never moved.
    struct Block {
        std::vector<Cell> cells;
        std::string text;
    };
    // A cell of the current row and, for a text, its characters.
    struct Field {
        const Cell* cell;
        std::string_view text;
    };

    int ColumnIndex(std::string_view name) const;
    // The field of the current row; throws DbError naming the column when it
    // is missing or there is no current row.
    Field CurrentField(std::string_view name) const;
    // The same for a column's position; name is what an error names.
    Field CurrentFieldAt(int column, std::string_view name) const;
    std::string_view ColumnName(int column) const;
    // Throws DbError naming the column when the field is NULL.
    static void RequireValue(const Field& field, std::string_view name);
    static std::int64_t FieldToInteger(const Field& field, std::string_view name);
    static std::string FieldToString(const Field& field);
    void RequireActive() const;

    Connection& connection_;
    std::string sql_;
    DbParams params_;
    bool active_ = false;
    std::vector<std::string> columns_;
    static constexpr std::size_t kBlockRows = 512;
    static constexpr std::size_t kFirstBlockRows = 16;
    std::vector<Block> blocks_;
    std::size_t rowCount_ = 0;
    std::size_t current_ = 0;
};

// Closes a data set when the scope ends, also when reading it failed.
struct CloseOnExit {
    DataSet& data;
    ~CloseOnExit() { data.Close(); }
};

// One statement compiled once and run many times with new values: the rows
// of a long job that inserts many rows of one form. The same rules as
// Connection::Execute hold (one statement, bound values, an error names the
// statement). The connection must outlive it.
class PreparedCommand {
public:
    PreparedCommand(Connection& connection, std::string_view sql);
    ~PreparedCommand();
    PreparedCommand(const PreparedCommand&) = delete;
    PreparedCommand& operator=(const PreparedCommand&) = delete;

    // Binds the values in order and runs the statement to its end.
    void Execute(const DbParams& params);

private:
    Connection& connection_;
    std::string sql_;
    sqlite3_stmt* stmt_ = nullptr;
};

}  // namespace platform
