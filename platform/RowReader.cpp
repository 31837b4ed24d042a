/*
 * Steps through the rows of one prepared SQLite statement, one row at a time. The constructor
 * prepares the statement and records the column names. Next steps the statement and snapshots each
 * column's type for the current row. The field readers check the column and current row through
 * RequireField, then convert by that snapshot. The statement is finalized by StatementDeleter when
 * the reader goes.
 */
#include "platform/RowReader.h"

#include <sqlite3.h>

#include "platform/FieldValue.h"
#include "platform/Text.h"

namespace platform {

namespace {

std::string quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

}  // namespace

void RowReader::StatementDeleter::operator()(sqlite3_stmt* stmt) const noexcept {
    sqlite3_finalize(stmt);
}

// A column whose name SQLite does not give is kept as an empty name. types_ gets one slot per
// column, which Next fills.
RowReader::RowReader(Connection& connection, std::string sql, const DbParams& params)
    : connection_(connection), sql_(std::move(sql)) {
    stmt_.reset(PrepareQuery(connection_, sql_, params));
    const int count = sqlite3_column_count(stmt_.get());
    columns_.reserve(static_cast<std::size_t>(count));
    for (int c = 0; c < count; ++c) {
        const char* name = sqlite3_column_name(stmt_.get(), c);
        columns_.emplace_back(name ? name : "");
    }
    types_.resize(columns_.size());
}

RowReader::~RowReader() = default;

// StartStatement runs once, at the first step rather than at construction. done_ is set on the end
// and on a failure alike, so every later call returns false without stepping the statement again.
bool RowReader::Next() {
    if (done_) return false;
    if (!started_) {
        connection_.StartStatement();
        started_ = true;
    }
    const int rc = sqlite3_step(stmt_.get());
    if (rc == SQLITE_ROW) {
        // Reading a value as text may change the type SQLite reports for
        // it, so each field's type is taken before anything is read.
        for (std::size_t c = 0; c < types_.size(); ++c)
            types_[c] = sqlite3_column_type(stmt_.get(), static_cast<int>(c));
        onRow_ = true;
        ++rows_;
        return true;
    }
    onRow_ = false;
    done_ = true;
    if (rc == SQLITE_DONE) return false;
    throw DbError(WithStatement(connection_.FailureText(rc), sql_));
}

// A linear scan with ASCII case folding, so "Name" finds a column "NAME". With duplicate names,
// the first one wins.
int RowReader::FieldIndex(std::string_view name) const {
    for (std::size_t c = 0; c < columns_.size(); ++c) {
        if (equalsIgnoreCase(columns_[c], name)) return static_cast<int>(c);
    }
    throw DbError(WithStatement("Field " + quoted(name) + " not found.", sql_));
}

// The index is checked before the row, so a bad index gives the "not found" message even when no
// row is current.
std::string_view RowReader::RequireField(int column) const {
    if (column < 0 || static_cast<std::size_t>(column) >= columns_.size())
        throw DbError(WithStatement("Field \"\" not found.", sql_));
    const std::string_view field = columns_[static_cast<std::size_t>(column)];
    if (!onRow_) {
        throw DbError(
            WithStatement("Field " + quoted(field) + " read with no current record.", sql_));
    }
    return field;
}

// The conversion follows the type snapshot: an integer as it is, a real through IntegerOfReal,
// anything else through IntegerOfText. The text is fetched before its byte count, so the count
// measures the text form, and a null pointer reads as empty text.
std::int64_t RowReader::IntegerAt(int column, std::string_view name) const {
    sqlite3_stmt* stmt = stmt_.get();
    switch (types_[static_cast<std::size_t>(column)]) {
        case SQLITE_INTEGER:
            return sqlite3_column_int64(stmt, column);
        case SQLITE_FLOAT:
            return IntegerOfReal(sqlite3_column_double(stmt, column), name);
        default: {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
            const auto bytes = static_cast<std::size_t>(sqlite3_column_bytes(stmt, column));
            return IntegerOfText(text ? std::string_view(text, bytes) : std::string_view(), name);
        }
    }
}

// Differs from FieldValueIntegerAt only on NULL, which throws here and gives 0 there.
std::int64_t RowReader::FieldAsIntegerAt(int column) const {
    const std::string_view name = RequireField(column);
    if (types_[static_cast<std::size_t>(column)] == SQLITE_NULL) ThrowNoValue(name);
    return IntegerAt(column, name);
}

std::int64_t RowReader::FieldValueIntegerAt(int column) const {
    const std::string_view name = RequireField(column);
    if (types_[static_cast<std::size_t>(column)] == SQLITE_NULL) return 0;
    return IntegerAt(column, name);
}

// An integer becomes decimal text, such as 42 giving "42", and a real goes through TextOfReal.
// Text and blobs are assigned into out, reusing its room.
void RowReader::FieldAsStringAt(int column, std::string& out) const {
    const std::string_view name = RequireField(column);
    sqlite3_stmt* stmt = stmt_.get();
    switch (types_[static_cast<std::size_t>(column)]) {
        case SQLITE_NULL:
            ThrowNoValue(name);
        case SQLITE_INTEGER:
            out = std::to_string(sqlite3_column_int64(stmt, column));
            return;
        case SQLITE_FLOAT:
            out = TextOfReal(sqlite3_column_double(stmt, column));
            return;
        default: {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
            const auto bytes = static_cast<std::size_t>(sqlite3_column_bytes(stmt, column));
            if (text)
                out.assign(text, bytes);
            else
                out.clear();
        }
    }
}

}  // namespace platform
