#pragma once

// A forward-only reader of one query: it steps through the rows as the
// database gives them and keeps nothing of a row once it steps on, so a list
// of a million rows is read straight into its own store. The same rules as
// the data set hold: one statement, values bound to its placeholders, the
// connection's statement budget for the whole run, and errors that name the
// statement and the file.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Database.h"

namespace platform {

// Prepares exactly one statement of the command text and binds the values
// (Database.cpp); throws DbError naming the statement.
sqlite3_stmt* PrepareQuery(Connection& connection, std::string_view sql, const DbParams& params);
// An error message followed by the statement it came from.
std::string WithStatement(const std::string& message, std::string_view sql);

class RowReader {
public:
    // Prepares the query on the open connection; nothing runs yet.
    RowReader(Connection& connection, std::string sql, const DbParams& params = {});
    ~RowReader();
    RowReader(const RowReader&) = delete;
    RowReader& operator=(const RowReader&) = delete;

    // Steps to the next row: false at the end, and at the end it stays. The
    // first step starts the statement with the connection's whole budget.
    // A failed step throws DbError naming the statement and the file.
    bool Next();
    // The rows stepped onto so far.
    std::size_t RowsRead() const { return rows_; }

    // The position of a column by its name, any letter case; throws DbError
    // when the query has no such column.
    int FieldIndex(std::string_view name) const;
    // The current row's field as an integer or as text (into out, reusing
    // its room); NULL, no current row or a text that is no whole number
    // throws DbError naming the field.
    std::int64_t FieldAsIntegerAt(int column) const;
    void FieldAsStringAt(int column, std::string& out) const;
    // The same as an integer, with NULL read as 0.
    std::int64_t FieldValueIntegerAt(int column) const;

private:
    struct StatementDeleter {
        void operator()(sqlite3_stmt* stmt) const noexcept;
    };
    // Throws DbError unless the column exists and a row is current; gives
    // the column's name.
    std::string_view RequireField(int column) const;
    std::int64_t IntegerAt(int column, std::string_view name) const;

    Connection& connection_;
    std::string sql_;
    std::unique_ptr<sqlite3_stmt, StatementDeleter> stmt_;
    std::vector<std::string> columns_;
    // The type of each field of the current row as it was read.
    std::vector<int> types_;
    std::size_t rows_ = 0;
    bool started_ = false;
    bool onRow_ = false;
    bool done_ = false;
};

}  // namespace platform
